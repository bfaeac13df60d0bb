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
// The HD art slots: cells (top level only) and pictures (trilinear); bound on every batch, an empty slot as a
// placeholder.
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

// HD cells: 72 x 72 texels of art inside a 2-texel border, on a grid of 76-texel steps, 16 to a row, on
// pages of 1024 x 1024; 64 units of art position span a cell.
const float kCellStep = 76.0;
const float kCellBorder = 2.0;
const float kCellPage = 1024.0;
const float kArtToCell = 72.0 / 64.0;
// Beyond this many texels a screen pixel, a cell is averaged over four samples.
const float kCellMinify = 1.5;

vec4 cell_sample(vec2 at, vec2 origin, float layer) {
    const vec2 inside = clamp(at, vec2(0.5), vec2(71.5));
    return textureLod(hd_cells, vec3((origin + inside) / kCellPage, layer), 0.0);
}

// HD art as B, G, R, A premultiplied, modulated and given the semi-transparency mode's source terms.
vec4 hd_colour(uint mode, uint page, vec2 art_dx, vec2 art_dy) {
    vec4 texel;
    if (mode == 3u) {
        const uint cell = v_mode.z & 0xFFu;
        const float layer = float(v_mode.z >> 8);
        const vec2 origin = vec2(float(cell & 15u), float(cell >> 4)) * kCellStep + kCellBorder;
        const vec2 art = v_texel * kArtToCell;
        const vec2 dx = art_dx * kArtToCell;
        const vec2 dy = art_dy * kArtToCell;
        if (max(length(dx), length(dy)) > kCellMinify) {
            const vec2 a = (dx + dy) * 0.25;
            const vec2 b = (dx - dy) * 0.25;
            texel = (cell_sample(art + a, origin, layer) + cell_sample(art - a, origin, layer) +
                     cell_sample(art + b, origin, layer) + cell_sample(art - b, origin, layer)) * 0.25;
        } else {
            texel = cell_sample(art, origin, layer);
        }
    } else {
        const vec2 size = vec2(textureSize(hd_pictures, 0).xy);
        texel = textureGrad(hd_pictures, vec3(v_texel / size, float(v_mode.z)), art_dx / size, art_dy / size);
    }
    texel = texel.bgra;
    if (texel.a <= 0.0) {
        return vec4(0.0);
    }
    const vec3 colour = min(texel.rgb * v_colour.rgb, vec3(texel.a));
    if (v_colour.a < 0.75) {
        const uint blend = (page >> 5) & 3u;
        if (blend == 0u) {
            return vec4(colour * 0.5, 0.5 * texel.a);
        }
        if (blend == 3u) {
            return vec4(colour * 0.25, 0.0);
        }
        return vec4(colour, 0.0);
    }
    return vec4(colour, texel.a);
}

void main() {
    const uint mode = v_mode.x;
    const uint page = v_mode.y;
    // Taken for every pixel, so that they are computed where all neighbours run.
    const vec2 art_dx = dFdx(v_texel);
    const vec2 art_dy = dFdy(v_texel);
    if (mode >= 3u) {
        out_colour = hd_colour(mode, page, art_dx, art_dy);
        return;
    }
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
