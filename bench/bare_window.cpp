// The yardstick of the start-up and memory figures: a bare SDL 1.2 program
// that opens the game's kind of window (OpenGL, 8-bit colour, no depth
// buffer, 8-bit stencil, double-buffered, no vsync), clears it and presents
// a few frames. Nothing else: no settings, data, sound or textures.
//
//   bare_window [WIDTH HEIGHT [SAMPLES]]   (800 x 600, no multisampling)

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kFrames = 3;

} // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : kDefaultWidth;
    const int height = argc > 2 ? std::atoi(argv[2]) : kDefaultHeight;
    const int samples = argc > 3 ? std::atoi(argv[3]) : 0;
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
    // As the game's window: multisampling only for more than one sample.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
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
