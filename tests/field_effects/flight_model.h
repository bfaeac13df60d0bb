#pragma once
// The Python model of a record's free flight with an arc and a ground bounce (motion_model.py beside this
// file), run over the console layer's own angle tables.

#include "external/psrt/src/geom/tables.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kesh::test {

struct FlightPoint {
    int32_t x, y, z;
    int32_t moved_y;  // before the bounce: where the pickup looks
};

// The record's points after each of `frames` advances from where `e` stands, under an arc's pull of `pull`.
inline std::vector<FlightPoint> model_flight(const FieldMotionRecord &e, int pull, int frames) {
    std::ostringstream json;
    json << "{\"ratan\": [";
    for (size_t i = 0; i < psrt::geom::ratan_tbl.size(); ++i) {
        json << (i ? "," : "") << psrt::geom::ratan_tbl[i];
    }
    json << "], \"sin_cos\": [";
    for (size_t i = 0; i < psrt::geom::rcossin_tbl.size(); ++i) {
        json << (i ? "," : "") << "[" << psrt::geom::rcossin_tbl[i].sine << "," << psrt::geom::rcossin_tbl[i].cosine << "]";
    }
    json << "], \"rule\": \"flight\", \"x\": " << e.x << ", \"y\": " << e.y << ", \"z\": " << e.z
         << ", \"heading\": " << e.heading << ", \"pitch\": " << e.pitch << ", \"speed\": " << e.motion_parameter
         << ", \"pull\": " << pull << ", \"frames\": " << frames << "}";
    const std::string script = (source_dir() / "tests/field_effects/motion_model.py").string();
    const ProgramResult result = run_program("/usr/bin/python3", {script, json.str()});
    EXPECT_TRUE(result.exited && result.exit_status == 0) << result.err;
    std::vector<FlightPoint> points;
    std::istringstream in(result.out);
    for (FlightPoint p{}; in >> p.x >> p.y >> p.z >> p.moved_y;) {
        points.push_back(p);
    }
    return points;
}

}  // namespace kesh::test
