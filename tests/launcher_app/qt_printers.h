#pragma once
// Readable failure messages for the Qt values these tests compare.

#include <QColor>
#include <QSize>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QColor &color, std::ostream *os) { *os << color.name(QColor::HexArgb).toStdString(); }
inline void PrintTo(const QSize &size, std::ostream *os) { *os << size.width() << "x" << size.height(); }
