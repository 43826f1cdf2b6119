#pragma once

#include "app/gl/GlApi.h"

#include <string>

namespace app {

// A linked GL program. Sources are written in the subset of GLSL 3.30 and
// GLSL ES 3.00 that both share; the version line is added here.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with a message in error when a stage does not compile or link.
    bool Build(const char* vertexBody, const char* fragmentBody, std::string& error);
    void Use() const { glUseProgram(m_Program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_Program, name); }
    GLuint Id() const { return m_Program; }

private:
    GLuint m_Program = 0;
};

} // namespace app
