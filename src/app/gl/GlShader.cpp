/*
 * Compiles a vertex and a fragment stage and links them into a program. Each stage gets the header
 * for the current context in front of its body, so a context must be current when Build runs.
 * Errors come back as text, prefixed with the step that failed.
 */
#include "app/gl/GlShader.h"

#include "app/gl/GlContext.h"

#include <vector>

namespace app {

namespace {
GLuint CompileStage(GLenum stage, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // The header goes first because a #version line must precede all other code.
    const char* parts[2] = {ShaderHeader(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlShader::~GlShader() {
    if (m_Program != 0) {
        glDeleteProgram(m_Program);
    }
}

bool GlShader::Build(const char* vertexBody, const char* fragmentBody, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexBody, error);
    if (vs == 0) {
        return false;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The attached stages are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked, so a failed Build leaves the
    // previous one in use.
    if (m_Program != 0) {
        glDeleteProgram(m_Program);
    }
    m_Program = program;
    return true;
}

} // namespace app
