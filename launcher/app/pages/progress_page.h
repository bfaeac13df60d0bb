#pragma once
// A long job on the background worker: what it does, to what, how far it got, and a way to cancel it.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kesh::launcher {

class ProgressPage : public QWidget {
    Q_OBJECT

public:
    // The bar counts in thousandths.
    static constexpr int bar_maximum = 1000;

    explicit ProgressPage(QWidget *parent = nullptr);

    void begin(const QString &stage, const QString &subject);
    // A new stage text starts the bar again; the same text leaves it where it is.
    void set_stage(const QString &stage);
    void set_edition(const QString &text);
    // Byte counts; a total of 0 shows an empty bar and no amount.
    void set_progress(std::uint64_t done, std::uint64_t total);
    QString stage() const;
    void refresh_icons();

signals:
    void cancel_requested();

private:
    QLabel *icon_;
    QLabel *stage_;
    QLabel *subject_;
    QLabel *edition_;
    QProgressBar *bar_;
    QLabel *amount_;
    QPushButton *cancel_;
};

}  // namespace kesh::launcher
