#pragma once
// The releases feed. Only the type exists until the update check is built; the services bundle owns none
// yet.

namespace kesh::launcher {

class UpdateFeedProvider {
public:
    virtual ~UpdateFeedProvider() = default;
};

}  // namespace kesh::launcher
