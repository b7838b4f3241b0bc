/*
 * Hands the box to the device, regrouped as axis pairs.
 */
#include "display/Camera2D.h"

#include "kit/RenderDevice.h"

void Camera2D::apply(RenderDevice& device) const {
    device.setProjectionOrtho(x0, x1, y0, y1, z0, z1);
}
