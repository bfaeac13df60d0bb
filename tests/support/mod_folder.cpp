/*
 * Describes a mod folder for tests and then produces it, either on disk or in an in-memory file
 * set. The setters only collect manifest members and entries, and return the object so calls
 * chain. Nothing reaches the disk until write, and both write and add_to leave the description
 * unchanged, so one can be produced under several parents.
 */
#include "tests/support/mod_folder.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace kesh::test {

namespace fs = std::filesystem;

namespace {

void write_bytes(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed open or write as an exception; left to the destructor, it
    // would pass unnoticed.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The id doubles as the folder's name until folder_name changes it. It is copied into folder_
// before the body moves it into the manifest.
ModFolder::ModFolder(std::string id) : folder_(id) {
    manifest_["id"] = Json(std::move(id));
    manifest_["name"] = Json("Test Mod");
    manifest_["version"] = Json("1.0.0");
    manifest_["game"] = Json("SLPS-03382");
    manifest_["api"] = Json(6);
}

ModFolder &ModFolder::set(std::string_view key, Json value) {
    manifest_[key] = std::move(value);
    return *this;
}

ModFolder &ModFolder::switches(std::initializer_list<const char *> names) {
    Json::Object settings;
    for (const char *name : names) settings.emplace(name, Json(true));
    return set("switches", Json(std::move(settings)));
}

// Replaces the key's whole object, so a second call with the same key keeps only the later id.
ModFolder &ModFolder::relation(std::string_view key, const char *id) {
    return set(key, Json(Json::Object{{id, Json("*")}}));
}

ModFolder &ModFolder::erase(std::string_view key) {
    Json::Object members = manifest_.as_object();
    members.erase(std::string(key));
    manifest_ = Json(std::move(members));
    return *this;
}

// From here on these bytes are the manifest text, and members set before or after no longer show
// in it. without_manifest still wins, as then no mod.json is produced.
ModFolder &ModFolder::manifest_bytes(std::string bytes) {
    raw_ = true;
    raw_bytes_ = std::move(bytes);
    return *this;
}

ModFolder &ModFolder::without_manifest() {
    has_manifest_ = false;
    return *this;
}

ModFolder &ModFolder::folder_name(std::string name) {
    folder_ = std::move(name);
    return *this;
}

ModFolder &ModFolder::file(std::string relative, std::string bytes) {
    files_.emplace_back(std::move(relative), std::move(bytes));
    return *this;
}

ModFolder &ModFolder::script(std::string relative) { return script(std::move(relative), "-- a test script\n"); }

ModFolder &ModFolder::script(std::string relative, std::string text) {
    // Copies the path into the manifest first, because the next line moves it away.
    manifest_["scripts"].push_back(Json(relative));
    return file(std::move(relative), std::move(text));
}

ModFolder &ModFolder::link(std::string relative, path target) {
    links_.emplace_back(std::move(relative), std::move(target));
    return *this;
}

ModFolder &ModFolder::fifo(std::string relative) {
    fifos_.push_back(std::move(relative));
    return *this;
}

ModFolder &ModFolder::sparse(std::string relative, std::uintmax_t size) {
    sparse_.emplace_back(std::move(relative), size);
    return *this;
}

std::string ModFolder::manifest_text() const { return raw_ ? raw_bytes_ : manifest_.dump(true); }

// Files are rewritten if the folder exists, but an existing link or fifo makes the call throw, so
// a description with those needs a fresh parent.
fs::path ModFolder::write(const path &parent) const {
    const path folder = parent / folder_;
    fs::create_directories(folder);
    if (has_manifest_) write_bytes(folder / "mod.json", manifest_text());
    for (const auto &[relative, bytes] : files_) {
        fs::create_directories((folder / relative).parent_path());
        write_bytes(folder / relative, bytes);
    }
    for (const auto &[relative, target] : links_) {
        fs::create_directories((folder / relative).parent_path());
        fs::create_symlink(target, folder / relative);
    }
    for (const std::string &relative : fifos_) {
        fs::create_directories((folder / relative).parent_path());
        if (::mkfifo((folder / relative).c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + relative);
    }
    for (const auto &[relative, size] : sparse_) {
        fs::create_directories((folder / relative).parent_path());
        // The file must exist before it can be resized; growing it then reads as zeros without
        // writing them out.
        write_bytes(folder / relative, "");
        fs::resize_file(folder / relative, size);
    }
    return folder;
}

// Carries over only the manifest and plain files; links, fifos and sparse files need write.
fs::path ModFolder::add_to(MemoryModFiles &files, const path &parent) const {
    const path folder = parent / folder_;
    files.add_folder(folder);
    if (has_manifest_) files.put(folder / "mod.json", manifest_text());
    for (const auto &[relative, bytes] : files_) files.put(folder / relative, bytes);
    return folder;
}

}  // namespace kesh::test
