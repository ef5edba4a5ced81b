#include "recording_gl.h"

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace recording_gl {
namespace {

std::vector<std::string> callLog;
Toolkit state;
bool exitExpected = false;

template <typename Value>
std::string formatted(const char* format, Value value)
{
    std::array<char, 64> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), format, value);
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        throw std::logic_error(std::string("cannot format a value as ") + format);
    }
    return buffer.data();
}

std::string hex(unsigned int value)
{
    return formatted("0x%X", value);
}

std::string textOf(int value)
{
    return std::to_string(value);
}
std::string textOf(unsigned int value)
{
    return std::to_string(value);
}
std::string textOf(float value)
{
    return text(value);
}
std::string textOf(double value)
{
    return text(value);
}

std::string quoted(const char* bytes)
{
    // Bytes outside printable ASCII are written as \xHH, so a title's
    // encoding shows in the log exactly as the toolkit received it.
    std::string out = "\"";
    for (const char* p = bytes; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            out += formatted("\\x%02X", static_cast<unsigned int>(byte));
        }
    }
    return out + "\"";
}

std::string enumName(GLenum value)
{
    switch (value) {
        case GL_PROJECTION:
            return "GL_PROJECTION";
        case GL_MODELVIEW:
            return "GL_MODELVIEW";
        case GL_QUADS:
            return "GL_QUADS";
        case GL_LINES:
            return "GL_LINES";
        case GL_TRIANGLES:
            return "GL_TRIANGLES";
        default:
            return hex(value);
    }
}

std::string clearMaskName(GLbitfield mask)
{
    return mask == GL_COLOR_BUFFER_BIT ? "GL_COLOR_BUFFER_BIT" : hex(mask);
}

template <typename... Args>
void record(const char* name, const Args&... args)
{
    const std::vector<std::string> arguments = {std::string(args)...};
    std::string line = std::string(name) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        line += (i > 0 ? ", " : "") + arguments[i];
    }
    callLog.push_back(line + ")");
}

template <typename... Values>
void recordValues(const char* name, Values... values)
{
    record(name, textOf(values)...);
}

void onExit()
{
    // Outside a test it is the test runner itself ending.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (exitExpected || test == nullptr) {
        return;
    }
    (void)std::fprintf(stderr, "\nThe program ended the process during %s.%s, where no test expected it to.\n",
                       test->test_suite_name(), test->name());
    _exit(1);
}

}  // namespace

const std::vector<std::string>& calls()
{
    return callLog;
}
Toolkit& toolkit()
{
    return state;
}

::testing::AssertionResult recorded(const std::vector<std::string>& expected)
{
    if (callLog == expected) {
        return ::testing::AssertionSuccess();
    }
    std::size_t first = 0;
    while (first < callLog.size() && first < expected.size() && callLog[first] == expected[first]) {
        ++first;
    }
    auto result = ::testing::AssertionFailure();
    result << "call #" << first << " differs: expected "
           << (first < expected.size() ? expected[first] : "no more calls") << ", saw "
           << (first < callLog.size() ? callLog[first] : "no more calls") << "\n";
    result << "expected " << expected.size() << " calls:\n";
    for (const auto& line : expected) {
        result << "    " << line << "\n";
    }
    result << "saw " << callLog.size() << " calls:\n";
    for (const auto& line : callLog) {
        result << "    " << line << "\n";
    }
    return result;
}

std::string windowTitle()
{
    const std::string call = "glutCreateWindow(\"";
    for (const auto& line : callLog) {
        if (line.rfind(call, 0) == 0) {
            return line.substr(call.size(), line.size() - call.size() - 2);
        }
    }
    return "no window";
}

void reset()
{
    callLog.clear();
    state = Toolkit{};
}

void clearCalls()
{
    callLog.clear();
}

::testing::AssertionResult startProgram(int toolkitVersion)
{
    failOnUnexpectedExit();
    reset();
    state.version = toolkitVersion;
    program_main();
    if (state.display == nullptr || state.reshape == nullptr || state.keyboard == nullptr) {
        return ::testing::AssertionFailure()
               << "start-up left a callback unregistered: display " << (state.display != nullptr ? "set" : "unset")
               << ", reshape " << (state.reshape != nullptr ? "set" : "unset") << ", keyboard "
               << (state.keyboard != nullptr ? "set" : "unset");
    }
    return ::testing::AssertionSuccess();
}

Timer fireNextTimer()
{
    if (state.timers.empty()) {
        throw std::logic_error("no timer is armed");
    }
    const Timer timer = state.timers.front();
    state.timers.erase(state.timers.begin());
    timer.callback(timer.value);
    return timer;
}

std::string text(float value)
{
    return formatted("%.9g", static_cast<double>(value));
}
std::string text(double value)
{
    return formatted("%.17g", value);
}

void failOnUnexpectedExit()
{
    static const bool registered = std::atexit(onExit) == 0;
    if (!registered) {
        throw std::runtime_error("could not register the exit guard");
    }
}

void expectExit()
{
    exitExpected = true;
    // Registered last, so it runs first, and only on an orderly exit.
    static const bool registered = std::atexit([] { (void)std::fprintf(stderr, "%s\n", kExitHandlersRan); }) == 0;
    if (!registered) {
        throw std::runtime_error("could not register the exit handler that shows an orderly exit");
    }
}

}  // namespace recording_gl

using recording_gl::record;
using recording_gl::recordValues;

// The stand-ins themselves, with the signatures the real headers declare.
extern "C" {

void glClear(GLbitfield mask)
{
    record("glClear", recording_gl::clearMaskName(mask));
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    recordValues("glClearColor", r, g, b, a);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    recordValues("glColor3f", r, g, b);
}
void glMatrixMode(GLenum mode)
{
    record("glMatrixMode", recording_gl::enumName(mode));
}
void glLoadIdentity()
{
    record("glLoadIdentity");
}
void glPushMatrix()
{
    record("glPushMatrix");
}
void glPopMatrix()
{
    record("glPopMatrix");
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    recordValues("glRotatef", angle, x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    recordValues("glTranslatef", x, y, z);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    recordValues("glViewport", x, y, w, h);
}
void glBegin(GLenum mode)
{
    record("glBegin", recording_gl::enumName(mode));
}
void glEnd()
{
    record("glEnd");
}
void glVertex2f(GLfloat x, GLfloat y)
{
    recordValues("glVertex2f", x, y);
}
void glFlush()
{
    record("glFlush");
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    recordValues("gluPerspective", fovy, aspect, zNear, zFar);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    recordValues("gluLookAt", eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    recordValues("gluOrtho2D", left, right, bottom, top);
}

void glutInit(int* argc, char** argv)  // NOLINT(readability-non-const-parameter): the toolkit's signature
{
    // The whole argument list, up to and including its terminating null.
    std::string list = "[";
    for (int i = 0; i < *argc; ++i) {
        list += (i > 0 ? ", " : "") + recording_gl::quoted(argv[i]);
    }
    list += argv[*argc] == nullptr ? "], argv[argc] null" : "], argv[argc] not null";
    record("glutInit", std::to_string(*argc), list);
}

void glutInitDisplayMode(unsigned int mode)
{
    recordValues("glutInitDisplayMode", mode);
}
void glutInitWindowPosition(int x, int y)
{
    recordValues("glutInitWindowPosition", x, y);
}
void glutInitWindowSize(int w, int h)
{
    recordValues("glutInitWindowSize", w, h);
}

int glutCreateWindow(const char* title)
{
    record("glutCreateWindow", recording_gl::quoted(title));
    return 1;
}

void glutDisplayFunc(void (*callback)())
{
    record("glutDisplayFunc", callback != nullptr ? "callback" : "null");
    recording_gl::state.display = callback;
}

void glutReshapeFunc(void (*callback)(int, int))
{
    record("glutReshapeFunc", callback != nullptr ? "callback" : "null");
    recording_gl::state.reshape = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    record("glutKeyboardFunc", callback != nullptr ? "callback" : "null");
    recording_gl::state.keyboard = callback;
}

void glutTimerFunc(unsigned int time, void (*callback)(int), int value)
{
    const unsigned int milliseconds = time;
    record("glutTimerFunc", std::to_string(milliseconds), callback != nullptr ? "callback" : "null",
           std::to_string(value));
    recording_gl::state.timers.push_back({milliseconds, callback, value});
}

int glutGet(GLenum query)
{
    if (query == GLUT_VERSION) {
        record("glutGet", "GLUT_VERSION");
        return recording_gl::state.version;
    }
    record("glutGet", recording_gl::hex(query));
    return 0;
}

// Callbacks the programs do not use: a registration shows in the log.
void glutIdleFunc(void (*callback)())
{
    record("glutIdleFunc", callback != nullptr ? "callback" : "null");
}
void glutMouseFunc(void (*callback)(int, int, int, int))
{
    record("glutMouseFunc", callback != nullptr ? "callback" : "null");
}
void glutMotionFunc(void (*callback)(int, int))
{
    record("glutMotionFunc", callback != nullptr ? "callback" : "null");
}
void glutSpecialFunc(void (*callback)(int, int, int))
{
    record("glutSpecialFunc", callback != nullptr ? "callback" : "null");
}
void glutVisibilityFunc(void (*callback)(int))
{
    record("glutVisibilityFunc", callback != nullptr ? "callback" : "null");
}

void glutPostRedisplay()
{
    record("glutPostRedisplay");
}
void glutSwapBuffers()
{
    record("glutSwapBuffers");
}
void glutWireTeapot(double size)
{
    recordValues("glutWireTeapot", size);
}

// The real main loop never returns; this one returns at once, so that a test
// can check what start-up did and then drive the callbacks itself.
void glutMainLoop()
{
    record("glutMainLoop");
}

}  // extern "C"
