#version 450
// The console's colouring of one pixel: texel lookup through the texture window and palette, colour
// modulation, the 4 x 4 dither or plain truncation to 5 bits a channel, and the semi-transparency modes
// as source terms for the blend the pipeline applies.

layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_texel;
layout(location = 2) flat in uvec4 v_window;
layout(location = 3) flat in uvec4 v_mode;
layout(location = 4) flat in uvec4 v_page;
layout(location = 5) flat in uvec2 v_index;

layout(set = 2, binding = 0) uniform sampler2D vram;
// The remaster's art slots; bound on every batch so that every slot has a texture.
layout(set = 2, binding = 1) uniform sampler2DArray hd_cells;
layout(set = 2, binding = 2) uniform sampler2DArray hd_pictures;

layout(location = 0) out vec4 out_colour;

const int kDither[16] = int[16](-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2);

// Texels are read by position, never filtered; positions past the edge take the edge texel.
uint fetch_word(ivec2 position) {
    const vec4 texel = texelFetch(vram, clamp(position, ivec2(0), ivec2(1023, 511)), 0);
    const uvec3 rgb = uvec3(texel.rgb * 31.0 + 0.5);
    return rgb.r | (rgb.g << 5) | (rgb.b << 10) | (uint(texel.a + 0.5) << 15);
}

void main() {
    const uint mode = v_mode.x;
    const uint page = v_mode.y;
    uint word = 0x8000u;
    if (mode != 0u) {
        uvec2 texel = uvec2(clamp(floor(v_texel + 1.0 / 512.0), vec2(0.0), vec2(255.0)));
        texel = (texel & v_window.xy) | v_window.zw;
        if (mode == 1u) {
            word = fetch_word(ivec2(v_page.xy + texel));
        } else {
            const uint packed = fetch_word(ivec2(v_page.x + (texel.x >> v_page.z), v_page.y + texel.y));
            const uint index = (packed >> ((texel.x & v_page.w) * v_index.x)) & v_index.y;
            const uint palette = v_mode.z;
            word = fetch_word(ivec2((palette % 64u) * 16u + index, palette / 64u));
        }
        if (word == 0u) {
            out_colour = vec4(0.0);
            return;
        }
    }
    const bool semi = v_colour.a < 0.75 && (word & 0x8000u) != 0u;

    ivec3 c8;
    if (mode == 0u) {
        c8 = ivec3(floor(v_colour.rgb * 255.0 + 0.5));
    } else {
        const ivec3 t5 = ivec3(word & 31u, (word >> 5) & 31u, (word >> 10) & 31u);
        const ivec3 colour = min(ivec3(floor(v_colour.rgb * 127.5 + 0.5)), ivec3(255));
        c8 = min(t5 * colour / 16, ivec3(255));
    }
    ivec3 c5;
    if (v_mode.w != 0u) {
        const ivec2 screen = ivec2(gl_FragCoord.xy) & 3;
        c5 = clamp((c8 + kDither[screen.y * 4 + screen.x]) >> 3, ivec3(0), ivec3(31));
    } else {
        c5 = c8 >> 3;
    }
    const vec3 c = vec3(c5) / 31.0;

    if (semi) {
        const uint blend = (page >> 5) & 3u;
        if (blend == 0u) {
            out_colour = vec4(c * 0.5, 0.5);
        } else if (blend == 3u) {
            out_colour = vec4(c * 0.25, 0.0);
        } else {
            out_colour = vec4(c, 0.0);
        }
    } else {
        out_colour = vec4(c, 1.0);
    }
}
