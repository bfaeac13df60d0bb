// The backdrop painted by launchers whose resources hold a striped background or none: the picture
// covers the window at its pixel ratio, centred, the shade darkens top and bottom, the dark scheme dims
// it all, and without a picture a blue gradient takes its place.

#include <QColor>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using kesh::test::built_program;
using kesh::test::ProgramResult;
using kesh::test::run_program;

namespace {

constexpr int kHeight = 600;

double mix(double from, double to, double t) { return from + (to - from) * t; }

// The colour the backdrop should have at logical row `y` over `base`.
QColor painted(QColor base, int y, bool dark) {
    const double t = (y + 0.5) / kHeight;
    struct Stop {
        double at, alpha;
    };
    const Stop stops[] = {{0, 150}, {0.32, 0}, {0.6, 0}, {1, 175}};
    double alpha = 0;
    for (int i = 0; i + 1 < 4; ++i) {
        if (t >= stops[i].at && t <= stops[i + 1].at) {
            alpha = mix(stops[i].alpha, stops[i + 1].alpha, (t - stops[i].at) / (stops[i + 1].at - stops[i].at)) / 255;
        }
    }
    const double keep = dark ? 1 - 70.0 / 255 : 1;
    return QColor::fromRgbF(float(mix(base.redF(), 8 / 255.0, alpha) * keep),
                            float(mix(base.greenF(), 16 / 255.0, alpha) * keep),
                            float(mix(base.blueF(), 30 / 255.0, alpha) * keep));
}

QColor missing_picture(int y) {
    const double t = (y + 0.5) / kHeight;
    const QColor top(0x3d, 0x7e, 0xc4), bottom(0x16, 0x30, 0x4d);
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF(), t)), float(mix(top.greenF(), bottom.greenF(), t)),
                            float(mix(top.blueF(), bottom.blueF(), t)));
}

}  // namespace

TEST(Backdrop, ThePictureCoversTheWindowUnderItsShade) {
    struct Row {
        int y;
        QColor base;  // invalid: the gradient that stands in for a missing picture
    };
    const QColor red(Qt::red), green(Qt::green), blue(Qt::blue);
    struct Case {
        const char *fixture;
        const char *scheme;
        const char *ratio;
        const char *size;  // of the grabbed picture, in device pixels
        std::vector<Row> rows;
    };
    // A 100 x 100 picture covering 1,500 x 900 device pixels is 1,500 high: 300 cut at the top and bottom.
    // The bands then end 100 and 500 logical pixels down; the rows stay 10 clear of those edges.
    const std::vector<Row> stripes = {{90, red}, {110, green}, {300, green}, {490, green}, {510, blue}};
    const std::vector<Row> gradient = {{0, {}}, {150, {}}, {300, {}}, {450, {}}, {599, {}}};
    const Case cases[] = {
        {"backdrop_stripes", "light", "1.5", "1500x900", stripes},
        {"backdrop_stripes", "dark", "1.5", "1500x900", stripes},
        {"backdrop_stripes", "light", "1", "1000x600", stripes},
        {"theme_intact", "light", "1", "1000x600", gradient},
        {"theme_intact", "dark", "1.5", "1500x900", gradient},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.scheme + " at " + c.ratio);
        std::vector<std::string> arguments = {"backdrop", c.scheme, "1000", std::to_string(kHeight)};
        for (const Row &row : c.rows) {
            arguments.push_back(std::to_string(row.y));
        }
        kesh::test::ProgramOptions options;
        options.env_set = {{"QT_SCALE_FACTOR", c.ratio}};
        const ProgramResult r = run_program(built_program(std::string("launcher_fixture_") + c.fixture), arguments, options);
        ASSERT_EQ(0, r.exit_status) << r.err;
        std::istringstream out(r.out);
        std::string size;
        out >> size;
        EXPECT_EQ(c.size, size);
        const bool dark = std::string(c.scheme) == "dark";
        for (const Row &row : c.rows) {
            std::string label, name;
            out >> label >> name;
            EXPECT_EQ(std::to_string(row.y) + ":", label);
            const QColor found(QString::fromStdString(name));
            const QColor expected = painted(row.base.isValid() ? row.base : missing_picture(row.y), row.y, dark);
            const int off = std::max({std::abs(found.red() - expected.red()), std::abs(found.green() - expected.green()),
                                      std::abs(found.blue() - expected.blue())});
            EXPECT_LE(off, 3) << "row " << row.y << ": " << name << ", expected " << expected.name().toStdString();
        }
    }
}
