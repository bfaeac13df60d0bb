#pragma once
// The first page once the notice is accepted: choose a disc image or a folder of extracted game files,
// and see where a disc image's files will go.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kesh::launcher {

class WelcomePage : public QWidget {
    Q_OBJECT

public:
    explicit WelcomePage(QWidget *parent = nullptr);

    // The start of a long path stays in view.
    void set_image_path(const QString &path);
    void set_destination(const QString &text);
    void set_body(const QString &text);
    void set_back_visible(bool visible);
    void focus_default();
    void refresh_icons();

signals:
    void choose_image();
    void choose_folder();
    void change_destination();
    void back();

private:
    QLabel *icon_;
    QLabel *body_;
    QLineEdit *image_path_;
    QPushButton *browse_;
    QLabel *destination_;
    QPushButton *back_;
};

}  // namespace kesh::launcher
