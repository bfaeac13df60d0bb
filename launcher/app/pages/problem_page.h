#pragma once
// One failure: what went wrong, what to do, the English details on request, and up to two actions.
// The page only shows the button texts; what the buttons do stays with the window.

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kesh::launcher {

class ProblemPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int details_height = 130;

    explicit ProblemPage(QWidget *parent = nullptr);

    // Empty details: no details toggle; an empty secondary text: no second button. The details start
    // collapsed.
    void show_problem(const QString &title, const QString &body, const QString &details, const QString &primary_text,
                      const QString &secondary_text);
    // Opens the details of the problem shown, for one whose details are what the user came for.
    void open_details();
    void refresh_icons();

signals:
    void primary();
    void secondary();

private:
    void show_details(bool shown);

    QLabel *icon_;
    QLabel *title_;
    QLabel *body_;
    QToolButton *toggle_;
    QPlainTextEdit *details_;
    QPushButton *primary_;
    QPushButton *secondary_;
};

}  // namespace kesh::launcher
