#version 450
// Fills of video memory: a strip of flat-coloured vertices in target pixels.

layout(location = 0) in ivec2 in_position;  // SHORT2
layout(location = 1) in vec4 in_colour;     // UBYTE4_NORM

layout(set = 1, binding = 0) uniform ClearTransform {
    // Normalised device coordinates = position x scale + offset.
    vec2 scale;
    vec2 offset;
} transform;

layout(location = 0) out vec4 out_colour;

void main() {
    gl_Position = vec4(vec2(in_position) * transform.scale + transform.offset, 0.0, 1.0);
    out_colour = in_colour;
}
