#pragma once
// Release notes, laid over the current page: a summary line, the notes of the releases between two
// versions as Markdown, a link to every release and a close button. Links leave only for https pages.

#include <QFrame>
#include <QList>
#include <QString>
#include <QUrl>

#include "launcher/app/services/release_history.h"

class QLabel;
class QPushButton;
class QTextBrowser;

namespace kesh::launcher {

class WhatsNewPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int close_minimum_width = 120;

    explicit WhatsNewPanel(QWidget *parent = nullptr);

    // Shown and raised, saying the notes are on their way.
    void open(const QString &summary);
    // In place of the notes: a failure, or a build that looks nothing up.
    void show_message(const QString &text);
    // Newest first, as given; `current_version` is the one the user has.
    void show_releases(const QList<ReleaseHistory::Release> &releases, const QString &current_version);
    void close_panel();

signals:
    void link_opened(const QUrl &link);
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *summary_;
    QTextBrowser *notes_;
    QPushButton *all_releases_;
    QPushButton *close_;
    QUrl releases_page_;
};

}  // namespace kesh::launcher
