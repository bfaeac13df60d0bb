#pragma once
// Opens folders in the desktop's file manager and web addresses in the default browser. Each says whether
// the desktop had a program for it.

#include <QString>

namespace kesh::launcher {

class DesktopProvider {
public:
    virtual ~DesktopProvider() = default;
    virtual bool open_folder(const QString &folder) = 0;
    virtual bool open_url(const QString &address) = 0;
};

class SystemDesktopProvider final : public DesktopProvider {
public:
    bool open_folder(const QString &folder) override;
    bool open_url(const QString &address) override;
};

}  // namespace kesh::launcher
