#pragma once
// Streaming downloads. Only the type exists until the self-update is built; the services bundle owns none
// yet.

namespace kesh::launcher {

class DownloadProvider {
public:
    virtual ~DownloadProvider() = default;
};

}  // namespace kesh::launcher
