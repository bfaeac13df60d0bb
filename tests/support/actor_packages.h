#pragma once
// The field's actor packages as the disc holds them: actor resource packages (a table of section
// offsets, one to three TIMs, the entry's data) and streamed animation packages (texture, track data,
// meshes, curves, segments, parts, definitions and sounds behind a header of 16-bit offsets); and the party
// portraits' resource.

#include "tests/support/bytes.h"
#include "tests/support/tim.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kesh::test {

// An actor resource package of the TIMs' files and the data section, each section after the last.
Bytes actor_package(const std::vector<Bytes> &tims, const Bytes &data);
// The party portraits' resource (1509): a table whose position 0 holds the count and position n + 1 the
// offset of portrait n (1,184 bytes each), then the portraits in order.
Bytes portraits_resource(const std::vector<Bytes> &portraits);

struct MeshVector {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

struct StreamedMesh {
    struct Face {
        std::array<MeshVector, 3> corners{};
        MeshVector normal;
        MeshVector offset;
        std::array<uint8_t, 16> record{};  // texture or colour, kind, vertex colours
    };
    struct TexturePart {
        uint8_t x = 0;  // in 16-bit units of the texture
        uint8_t y = 0;  // in rows
        uint8_t width = 0;
        uint8_t height = 0;
    };

    std::vector<Face> faces;
    std::vector<TexturePart> texture_parts;
    std::optional<uint16_t> face_count;  // written in place of the faces' count
};

// Where the writer put a streamed package's pieces.
struct StreamedLayout {
    size_t texture = 0;  // T, 0 without one
    std::vector<size_t> meshes;
    size_t track = 0;
    size_t parts = 0;
    std::vector<size_t> sounds;  // of each sound's length word
};

struct StreamedPackage {
    static constexpr uint16_t kLongDefinition = 0x8000;  // of a definition's flags
    static constexpr uint16_t kSequence = 0x0800;

    std::optional<TimImage> texture;
    std::optional<Bytes> track_data;  // present: D is not 0
    std::vector<StreamedMesh> meshes;
    uint16_t duration = 30;
    Bytes curves;                     // 6 bytes a curve
    std::vector<uint16_t> segments;
    std::vector<Bytes> parts;         // 72 bytes each
    Bytes definition;                 // 18 bytes, or 28 with the long-definition flag
    Bytes sequence;                   // definitions 1 and 2 and the three part masks, with the sequence flag
    std::vector<Bytes> sounds;
    std::optional<uint8_t> counts;                // the part and sound count byte, written in place
    std::map<size_t, int32_t> sound_lengths;      // by sound, written in place of its length

    Bytes bytes(StreamedLayout *layout = nullptr) const;
};

// A definition's bytes: 0, 1, 2, ... with its flags (and with the long form its duration) in place.
Bytes animation_definition(uint16_t flags, uint16_t duration = 0);
// A part whose bytes count up from `seed`, its orientation mode `mode`.
Bytes object_part(uint8_t seed, uint8_t mode = 2);
// A texture for a package's meshes: 64 units wide with a 256-colour CLUT, as the texture parts expect.
TimImage mesh_texture(uint16_t height, uint16_t seed = 1);

// Mesh faces of the three kinds: 0 textured (a u/v word a corner, u in the low byte), 1 flat (one colour),
// 2 textured gouraud (u/v words and a colour a corner).
using MeshCorners = std::array<MeshVector, 3>;
StreamedMesh::Face textured_face(const MeshCorners &corners, const std::array<uint16_t, 3> &uv, MeshVector normal = {});
StreamedMesh::Face flat_face(const MeshCorners &corners, const std::array<uint8_t, 3> &rgb, MeshVector normal = {});
StreamedMesh::Face gouraud_face(const MeshCorners &corners, const std::array<uint16_t, 3> &uv,
                                const std::array<uint8_t, 9> &rgb, MeshVector normal = {});
// A closed box about the origin, each side two triangles of kind `kind` wound the same way seen from outside,
// with outward normals of length 4096; each face's colour or u is its index.
StreamedMesh box_mesh(int16_t half, uint8_t kind);
// A curve without segments: it holds `value` at every frame (6 bytes of StreamedPackage::curves).
Bytes constant_curve(int16_t value);

}  // namespace kesh::test
