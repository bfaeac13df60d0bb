#version 450
// xBR level 2 for any scale factor: each output pixel looks at the 21 source texels around the one it
// falls in and blends towards its neighbours where an edge passes through that texel's corners. The four
// corners are worked at once as the components of 4-vectors (bottom-right, top-right, top-left,
// bottom-left), each the same rule turned a quarter further.

layout(set = 2, binding = 0) uniform sampler2D source;
layout(set = 3, binding = 0) uniform Sizes {
    vec4 sizes;  // source width, source height, output width, output height
} u;

layout(location = 0) out vec4 out_colour;

const vec3 kLuma = vec3(14.352, 28.176, 5.472);  // 48 x the Rec. 601 luma weights
const float kSimilar = 15.0;

const vec4 Ao = vec4(1.0, -1.0, -1.0, 1.0);
const vec4 Bo = vec4(1.0, 1.0, -1.0, -1.0);
const vec4 Co = vec4(1.5, 0.5, -0.5, 0.5);
const vec4 Ax = vec4(1.0, -1.0, -1.0, 1.0);
const vec4 Bx = vec4(0.5, 2.0, -0.5, -2.0);
const vec4 Cx = vec4(1.0, 1.0, -0.5, 0.0);
const vec4 Ay = vec4(1.0, -1.0, -1.0, 1.0);
const vec4 By = vec4(2.0, 0.5, -2.0, -0.5);
const vec4 Cy = vec4(2.0, 0.0, -1.0, 0.5);
const vec4 Ci = vec4(0.25);

ivec2 g_centre;
ivec2 g_last;

vec3 P(int x, int y) {
    return texelFetch(source, clamp(g_centre + ivec2(x, y), ivec2(0), g_last), 0).rgb;
}

float L(int x, int y) { return dot(P(x, y), kLuma); }

vec4 eq(vec4 a, vec4 b) { return vec4(lessThanEqual(abs(a - b), vec4(kSimilar))); }
vec4 neq(vec4 a, vec4 b) { return vec4(1.0) - eq(a, b); }
vec4 ne(vec4 a, vec4 b) { return vec4(notEqual(a, b)); }
vec4 le(vec4 a, vec4 b) { return vec4(lessThanEqual(a, b)); }

void main() {
    const vec2 source_size = u.sizes.xy;
    const vec2 output_size = u.sizes.zw;
    const vec2 q = gl_FragCoord.xy * (source_size / output_size);
    g_centre = ivec2(floor(q));
    g_last = ivec2(source_size) - ivec2(1);
    const vec2 f = fract(q);
    const float s = max(1.0, min(output_size.x / source_size.x, output_size.y / source_size.y));

    const vec4 b = vec4(L(0, -1), L(-1, 0), L(0, 1), L(1, 0));
    const vec4 c = vec4(L(1, -1), L(-1, -1), L(-1, 1), L(1, 1));
    const vec4 d = vec4(L(-1, 0), L(0, 1), L(1, 0), L(0, -1));
    const vec4 r = vec4(L(1, 0), L(0, -1), L(-1, 0), L(0, 1));
    const vec4 g = vec4(L(-1, 1), L(1, 1), L(1, -1), L(-1, -1));
    const vec4 h = vec4(L(0, 1), L(1, 0), L(0, -1), L(-1, 0));
    const vec4 i = vec4(L(1, 1), L(1, -1), L(-1, -1), L(-1, 1));
    const vec4 h5 = vec4(L(0, 2), L(2, 0), L(0, -2), L(-2, 0));
    const vec4 f4 = vec4(L(2, 0), L(0, -2), L(-2, 0), L(0, 2));
    const vec4 i4 = vec4(L(2, 1), L(1, -2), L(-2, -1), L(-1, 2));
    const vec4 i5 = vec4(L(1, 2), L(2, -1), L(-1, -2), L(-2, 1));
    const vec4 e = vec4(L(0, 0));

    // Where an edge may pass: products are "and", max is "or".
    const vec4 lv0 = ne(e, r) * ne(e, h);
    const vec4 lv1 =
        lv0 * max(max(max(neq(r, b) * neq(r, c), neq(h, d) * neq(h, g)),
                      eq(e, i) * max(neq(r, f4) * neq(r, i4), neq(h, h5) * neq(h, i5))),
                  max(eq(e, g), eq(e, c)));
    const vec4 lv2_left = ne(e, g) * ne(d, g);
    const vec4 lv2_up = ne(e, c) * ne(b, c);

    const vec4 wd1 = abs(e - c) + abs(e - g) + abs(i - h5) + abs(i - f4) + 4.0 * abs(h - r);
    const vec4 wd2 = abs(h - d) + abs(h - i5) + abs(r - i4) + abs(r - b) + 4.0 * abs(e - i);
    const vec4 edri = le(wd1, wd2) * lv0;
    const vec4 edr = le(wd1 + vec4(0.1), wd2) * lv1;
    const vec4 edr_left = le(2.0 * abs(r - g), abs(h - c)) * lv2_left * edr;
    const vec4 edr_up = le(2.0 * abs(h - c), abs(r - g)) * lv2_up * edr;

    const vec4 fx = Ao * f.y + Bo * f.x;
    const vec4 fx_left = Ax * f.y + Bx * f.x;
    const vec4 fx_up = Ay * f.y + By * f.x;
    const vec4 delta = vec4(1.0 / s);
    const vec4 delta_left = vec4(0.5, 1.0, 0.5, 1.0) / s;
    const vec4 delta_up = vec4(1.0, 0.5, 1.0, 0.5) / s;

    const vec4 fx45i = clamp((fx + delta - Co - Ci) / (2.0 * delta), 0.0, 1.0) * edri;
    const vec4 fx45 = clamp((fx + delta - Co) / (2.0 * delta), 0.0, 1.0) * edr;
    const vec4 fx30 = clamp((fx_left + delta_left - Cx) / (2.0 * delta_left), 0.0, 1.0) * edr_left;
    const vec4 fx60 = clamp((fx_up + delta_up - Cy) / (2.0 * delta_up), 0.0, 1.0) * edr_up;

    const vec4 px = le(abs(e - r), abs(e - h));
    const vec4 m = max(max(fx30, fx60), max(fx45, fx45i));

    const vec3 centre = P(0, 0);
    vec3 res1 = mix(centre, mix(P(0, 1), P(1, 0), px.x), m.x);
    res1 = mix(res1, mix(P(0, -1), P(-1, 0), px.z), m.z);
    vec3 res2 = mix(centre, mix(P(1, 0), P(0, -1), px.y), m.y);
    res2 = mix(res2, mix(P(-1, 0), P(0, 1), px.w), m.w);

    const vec3 d1 = abs(centre - res1);
    const vec3 d2 = abs(centre - res2);
    const vec3 res = (d1.r + d1.g + d1.b <= d2.r + d2.g + d2.b) ? res2 : res1;
    out_colour = vec4(res, 1.0);
}
