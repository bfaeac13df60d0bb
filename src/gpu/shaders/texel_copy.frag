#version 450
// A copy of a region of the source, one texel a target pixel: the target's pixel (x, y) takes the source's
// texel (x, y) + offset.

layout(set = 2, binding = 0) uniform sampler2D source;
layout(set = 3, binding = 0) uniform Copy {
    vec2 offset;  // the region's top-left texel
} copy;

layout(location = 0) out vec4 out_colour;

void main() {
    out_colour = vec4(texelFetch(source, ivec2(floor(gl_FragCoord.xy + copy.offset)), 0).rgb, 1.0);
}
