#version 450
// Console primitives as triangles: positions in video-memory pixels before the drawing offset, texture
// positions in texels of the page, and the flags of the `t` word that choose how the fragment stage colours.

layout(location = 0) in ivec2 in_position;  // x, y
layout(location = 1) in uvec4 in_texture;   // u, v, palette word, page word and flags
layout(location = 2) in vec4 in_colour;     // r, g, b, a normalised
layout(location = 3) in uvec4 in_window;    // texture window: AND u, AND v, OR u, OR v

layout(set = 1, binding = 0) uniform DrawUniforms {
    vec2 drawOffset;
    vec2 halfPixel;   // half an output pixel in video-memory pixels
    vec2 targetSize;  // the target's logical size in video-memory pixels
} draw;

layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_texel;
layout(location = 2) flat out uvec4 v_window;
// mode (0 untextured, 1 direct 15-bit, 2 palette, 3 HD cell, 4 HD picture), page word, palette word (HD: cell
// and page, or page), dither
layout(location = 3) flat out uvec4 v_mode;
// page base x, page base y, texel shift, sub-texel mask
layout(location = 4) flat out uvec4 v_page;
// index shift, index mask
layout(location = 5) flat out uvec2 v_index;

const uint kImageFlag = 0x0800u;
const uint kHdFlag = 0x1000u;
const uint kHalfPixelFlag = 0x2000u;
const uint kDitherFlag = 0x4000u;
const uint kUntexturedFlag = 0x8000u;
const uint kPageMask = 0x1FFu;

void main() {
    const uint t = in_texture.w;
    const vec2 shift = (t & kHalfPixelFlag) != 0u ? draw.halfPixel : vec2(0.0);
    const vec2 clip = (vec2(in_position) + draw.drawOffset + shift) / (draw.targetSize * 0.5) - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);

    // Polygons sample at their unshifted texel positions, rectangles and lines half a pixel back.
    v_texel = vec2(in_texture.xy) + shift - draw.halfPixel;
    v_window = in_window;

    const uint page = t & kPageMask;
    const uint depth = (page >> 7) & 3u;
    uint mode = 0u;
    v_colour = in_colour;
    v_page = uvec4((page & 15u) * 64u, ((page >> 4) & 1u) * 256u, 0u, 0u);
    v_index = uvec2(0u);
    if ((t & kHdFlag) != 0u) {
        // HD art: colours doubled like textured ones, art positions as given.
        v_colour.rgb *= 2.0;
        v_texel = vec2(in_texture.xy);
        mode = (t & kImageFlag) != 0u ? 4u : 3u;
    } else if ((t & kUntexturedFlag) == 0u) {
        // Textured colours are doubled so that 128 modulates by one.
        v_colour.rgb *= 2.0;
        if (depth >= 2u) {
            mode = 1u;
        } else if (depth == 1u) {
            mode = 2u;
            v_page.zw = uvec2(1u, 1u);
            v_index = uvec2(8u, 255u);
        } else {
            mode = 2u;
            v_page.zw = uvec2(2u, 3u);
            v_index = uvec2(4u, 15u);
        }
    }
    v_mode = uvec4(mode, page, in_texture.z, (t & kDitherFlag) != 0u ? 1u : 0u);
}
