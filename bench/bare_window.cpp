// The yardstick of the start-up and memory figures: a bare SDL 1.2 program
// that opens the game's kind of window (800 x 600, OpenGL, 8-bit colour, no
// depth buffer, 8-bit stencil, double-buffered, no vsync), clears it and
// presents a few frames. Nothing else: no settings, data, sound or textures.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <cstdio>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFrames = 3;

} // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::printf("SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 0);
    if (!SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL)) {
        std::printf("SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
    SDL_Quit();
    return 0;
}
