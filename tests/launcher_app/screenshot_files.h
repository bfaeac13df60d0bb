#pragma once
// For the screenshot tests: where a screenshot goes for a person to look at (the build folder's
// "screenshots", KESH_SCREENSHOT_DIR), and the messages Qt logs while one is made, since a style sheet
// Qt cannot parse says so only there.

#include <QDir>
#include <QString>
#include <QStringList>

namespace kesh::test {

inline QString screenshot_path(const QString &name) {
    QDir().mkpath(QStringLiteral(KESH_SCREENSHOT_DIR));
    return QStringLiteral(KESH_SCREENSHOT_DIR "/%1.png").arg(name);
}

// Every message Qt logs while the object lives, in place of printing it.
class QtMessages {
public:
    QtMessages() : previous_(qInstallMessageHandler(collect)) { collected().clear(); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages &) = delete;
    QtMessages &operator=(const QtMessages &) = delete;

    const QStringList &list() const { return collected(); }
    std::string text() const { return collected().join(QLatin1Char('\n')).toStdString(); }

private:
    static QStringList &collected() {
        static QStringList s_collected;
        return s_collected;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message) { collected() << message; }

    QtMessageHandler previous_;
};

}  // namespace kesh::test
