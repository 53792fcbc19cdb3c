// bare_title — the least a program can do to show the title: SDL, a window with an OpenGL ES 2 context
// like the game's, the title's background picture decoded by libpng, one textured quad, one swap. The
// start and memory benchmarks measure the game against it.
//
//   bare_title PICTURE.png
#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A null length array makes glShaderSource read up to the terminating zero, so the source has to
// be a null-terminated string.
GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_title PICTURE.png\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // SDL reads these attributes while creating the window and its context, so they all have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare title", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640,
                                          SDL_WINDOW_OPENGL);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;

    png_image image;
    // libpng's simplified API expects a zeroed struct with its version filled in before the read
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) return 1;
    // Chosen between the two read calls: the header has given the width and height by now, and
    // PNG_IMAGE_SIZE multiplies them by this format's four bytes a pixel. A 960x640 picture needs
    // 2,457,600 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 1;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
                 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    const GLuint program = glCreateProgram();
    // Maps the unit square to clip space, 0 to -1 and 1 to 1. The picture's top row is uploaded
    // first and so lies at texture y 0, hence the flip: the bottom left corner (0, 0) samples (0,
    // 1).
    glAttachShader(program, compile(GL_VERTEX_SHADER, R"(
        attribute vec2 a_position; varying vec2 v_texCoord;
        void main() { gl_Position = vec4(a_position * 2.0 - 1.0, 0.0, 1.0); v_texCoord = vec2(a_position.x, 1.0 - a_position.y); })"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
        precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;
        void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })"));
    // A bound location takes effect only at the next link, so this comes before glLinkProgram.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    glUseProgram(program);
    static const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glEnableVertexAttribArray(0);
    // No buffer is bound, so GL reads the array itself during glDrawArrays, and it must still
    // exist then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glViewport(0, 0, 960, 640);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    SDL_GL_SwapWindow(window);
    glFinish();

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
