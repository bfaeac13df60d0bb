#pragma once
// Opens folders in the desktop's file manager and web addresses in the default browser. Neither says
// whether it worked.

#include <QString>

namespace kesh::launcher {

class DesktopProvider {
public:
    virtual ~DesktopProvider() = default;
    virtual void open_folder(const QString &folder) = 0;
    virtual void open_url(const QString &address) = 0;
};

class SystemDesktopProvider final : public DesktopProvider {
public:
    void open_folder(const QString &folder) override;
    void open_url(const QString &address) override;
};

}  // namespace kesh::launcher
