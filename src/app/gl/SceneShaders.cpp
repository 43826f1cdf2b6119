/*
 * Holds the GLSL bodies for lit surfaces and for the sky. They carry no version line, since
 * GlShader puts the context's header in front. Uniform names and attribute locations are a
 * contract with SceneRenderer and GlMesh: a change on one side needs the same change on the other.
 */
#include "app/gl/SceneShaders.h"

namespace app {

// Locations 0 to 2 come from the mesh and 3 to 7 from the instance. The scale is read from the
// lengths of the model's columns. With an x scale of 2, a normal's x is divided by 4 and then
// doubled by the matrix, giving the half that the inverse transpose would. A box 4 units long
// repeats its texture 4 times along that side.
const char* const kSurfaceVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;

uniform mat4 uViewProjection;
uniform int uShape;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vScale;
out vec2 vUv;
out vec4 vColor;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 scale = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale: the inverse transpose divides by the scale twice.
    vNormal = normalize(mat3(model) * (aNormal / max(scale * scale, vec3(1e-8))));
    vWorld = world.xyz;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vScale = scale;
    vColor = aColor;
    if (uShape == 0) {
        // Boxes tile their texture once per world unit on every face.
        vec3 n = abs(aNormal);
        vec3 p = aPosition * scale;
        vUv = n.x > 0.5 ? p.zy : (n.y > 0.5 ? p.xz : p.xy);
    } else {
        vUv = aUv;
    }
    gl_Position = uViewProjection * world;
}
)";

// The edge distance assumes a box from -0.5 to 0.5; a face's own axis is set far away so that min
// ignores it. At a wall's bottom edge, full occlusion leaves 0.6 * 0.65 = 0.39 of the ambient
// light, but about 0.7 of the direct light. The max in the fog divisor avoids dividing by zero
// when start and end are equal.
const char* const kSurfaceFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vScale;
in vec2 vUv;
in vec4 vColor;

uniform int uShape;
uniform sampler2D uTexture;
uniform vec3 uCamera;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uOcclusion;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, end, on

out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);

    // The cheap occlusion look of boxes: faces darken toward their edges
    // and walls toward their feet, in world units so big boxes keep it thin.
    float occlusion = 1.0;
    if (uShape == 0) {
        vec3 an = abs(vLocalNormal);
        vec3 toEdge = (0.5 - abs(vLocal)) * vScale;
        float far = 1e4;
        float e = min(an.x > 0.5 ? far : toEdge.x,
                      min(an.y > 0.5 ? far : toEdge.y, an.z > 0.5 ? far : toEdge.z));
        float edge = smoothstep(0.0, 0.35, e);
        float foot = an.y > 0.5 ? 1.0 : smoothstep(0.0, 1.5, (vLocal.y + 0.5) * vScale.y);
        occlusion = mix(1.0, (0.6 + 0.4 * edge) * (0.65 + 0.35 * foot), uOcclusion);
    }

    vec4 texel = texture(uTexture, vUv);
    vec3 albedo = vColor.rgb * texel.rgb;
    vec3 color = albedo * (ambient * occlusion + uLightColor * diffuse * (0.5 + 0.5 * occlusion));
    float distance = length(vWorld - uCamera);
    float fog = uFog.z * clamp((distance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a * texel.a);
}
)";

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole
// screen. With z and w both 1, the depth is the far plane's.
const char* const kSkyVertexShader = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
out vec3 vDirection;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCamera;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The powers below 1 make the colour leave the horizon quickly: at d.y = 0.25 it is already
// halfway to the sky colour. The light direction points away from the sun, hence the minus; the
// power of 600 draws a small disc and that of 12 a wide glow.
const char* const kSkyFragmentShader = R"(
in vec3 vDirection;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
out vec4 fragColor;

void main() {
    vec3 d = normalize(vDirection);
    vec3 color = d.y >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(d.y, 0.5))
                            : mix(uHorizonColor, uGroundColor, pow(-d.y, 0.35));
    float sun = max(dot(d, -uLightDirection), 0.0);
    color += uLightColor * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(color, 1.0);
}
)";

} // namespace app
