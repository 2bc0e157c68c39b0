// The peer of the GS benchmark: Mesa's software OpenGL draws the same picture into an off-screen
// target of the same size. It prints the renderer's name, then the seconds that each frame takes,
// from the first command to glFinish, one to a line, until whoever reads them stops.
//
// Run it with LIBGL_ALWAYS_SOFTWARE=1 and LP_NUM_THREADS set to the threads to draw on.

#define GL_GLEXT_PROTOTYPES

#include "bench/TriangleFrame.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace {

/// What the peer draws from: one buffer of vertices, and where each strip starts in it.
struct Geometry {
    struct Vertex {
        float position[3];  ///< In normalised device coordinates.
        uint32_t colour;
        float texture[4];  ///< s, t, 0 and q, each times q, as the GS's ST and Q.
        float fog;         ///< Linear fog from 0 to 1 leaves this much of the colour.
    };

    std::vector<Vertex> vertices;
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
};

Geometry MakeGeometry(const bench::TriangleFrame& frame)
{
    constexpr float kFogKept = float(bench::kFrameFog) / 255;
    const float depthStep = 2.0f / (bench::kLayers + 1);
    Geometry geometry;
    for (const std::vector<bench::FrameVertex>& strip : frame.strips) {
        geometry.firsts.push_back(GLint(geometry.vertices.size()));
        geometry.counts.push_back(GLsizei(strip.size()));
        for (const bench::FrameVertex& v : strip) {
            const float q = 1 / v.w;
            geometry.vertices.push_back({
                .position = {2 * v.x / bench::kFrameWidth - 1, 1 - 2 * v.y / bench::kFrameHeight,
                             float(v.layer) * depthStep - 1},
                .colour = v.colour,
                .texture = {v.s * q, v.t * q, 0, q},
                .fog = 1 - kFogKept,
            });
        }
    }
    return geometry;
}

std::vector<uint32_t> ExpandTexture(const bench::TriangleFrame& frame)
{
    std::vector<uint32_t> colours;
    for (const uint8_t index : frame.texels) {
        colours.push_back(frame.palette[index]);
    }
    return colours;
}

/// A context without a window, current on this thread; false where none can be made.
bool MakeContext()
{
    const EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        return false;
    }
    const EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    return context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

void MakeTarget()
{
    GLuint framebuffer, colour, depth;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, bench::kFrameWidth, bench::kFrameHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, bench::kFrameWidth,
                          bench::kFrameHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, bench::kFrameWidth, bench::kFrameHeight);
}

/// The GS's state for the picture: a filtered texture that modulates the shading, fog, and a
/// depth test that a layer passes over the one behind it.
void SetState(const Geometry& geometry)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bench::kTextureSide, bench::kTextureSide, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);

    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 1);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glEnable(GL_FOG);

    glClearDepth(0);
    glDepthFunc(GL_GEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);

    using Vertex = Geometry::Vertex;
    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(geometry.vertices.size() * sizeof(Vertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, position)));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), at(offsetof(Vertex, colour)));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, texture)));
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, fog)));
}

/// As the GS benchmark does: clear, upload the texture, draw, and wait for the pixels.
void DrawFrame(const Geometry& geometry, const std::vector<uint32_t>& texels)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bench::kTextureSide, bench::kTextureSide, GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
    glMultiDrawArrays(GL_TRIANGLE_STRIP, geometry.firsts.data(), geometry.counts.data(),
                      GLsizei(geometry.counts.size()));
    glFinish();
}

}  // namespace

int main()
{
    // A reader that has had enough closes the pipe, and the next line ends the program.
    std::signal(SIGPIPE, SIG_DFL);
    if (!MakeContext()) {
        std::fprintf(stderr, "no OpenGL context without a window\n");
        return 1;
    }
    MakeTarget();
    const bench::TriangleFrame frame =
        bench::MakeTriangleFrame(bench::kColumnsOf50000, bench::kRowsOf50000);
    const Geometry geometry = MakeGeometry(frame);
    const std::vector<uint32_t> texels = ExpandTexture(frame);
    SetState(geometry);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "the off-screen target is incomplete\n");
        return 1;
    }
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(geometry, texels);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        if (std::printf("%.9f\n", seconds.count()) < 0 || std::fflush(stdout) != 0) {
            return 0;
        }
    }
}
