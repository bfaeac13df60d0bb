#pragma once
// Modal file and folder choosers. Each returns the chosen path, or an empty text when the user cancelled.

#include <QString>

class QWidget;

namespace kesh::launcher {

class FileDialogsProvider {
public:
    virtual ~FileDialogsProvider() = default;
    virtual QString choose_file(QWidget *parent, const QString &title, const QString &start_folder,
                                const QString &filter) = 0;
    virtual QString choose_folder(QWidget *parent, const QString &title, const QString &start_folder) = 0;
};

// The platform's own dialogs where there are some, Qt's otherwise.
class NativeFileDialogsProvider final : public FileDialogsProvider {
public:
    QString choose_file(QWidget *parent, const QString &title, const QString &start_folder,
                        const QString &filter) override;
    QString choose_folder(QWidget *parent, const QString &title, const QString &start_folder) override;
};

}  // namespace kesh::launcher
