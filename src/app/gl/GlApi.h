#pragma once

// The GL entry points the app uses. Desktop builds take them from the GL
// library (3.3 core); the phone build uses GLES 3.0, and the shaders keep
// to what both accept.
#if defined(PARKOUR_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
