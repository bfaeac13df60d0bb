/*
 * Runs a Python HTTP or HTTPS server as a child process and talks to it through files in a folder
 * of its own. Replies go out as routes.json, gates as files under "gates", and the requests
 * received come back from requests.jsonl. The constructor writes the routes, makes a certificate
 * if needed, starts the process and waits for the port it prints, from which root() is built.
 * Replies can be changed while the server runs, because each change rewrites the route table.
 */
#include "tests/support/release_server.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "launcher/core/common/json.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/time_limits.h"

namespace kesh::test {

namespace {

using kesh::launcher::Json;

// Scaled by scaled_ms, this limits the start of the process and then each single wait for output,
// not the sum of them.
constexpr int kStartTimeoutMs = 20000;

// Compares without regard to case. Names of different length are unequal, and the casts keep
// negative char values away from tolower, which is undefined for them.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Only one source of the body is written: a file wins over a size, and a size over the text. A
// reply with both a file and a body set gives just "file".
Json route_json(const ReleaseServer::Reply &reply) {
    Json route;
    route["status"] = Json(reply.status);
    if (!reply.file.empty()) {
        route["file"] = Json(reply.file.string());
    } else if (reply.size) {
        route["size"] = Json(int64_t(*reply.size));
    } else {
        route["body"] = Json(reply.body);
    }
    route["length"] = Json(reply.length);
    if (!reply.location.empty()) {
        route["location"] = Json(reply.location);
    }
    if (!reply.gate.empty()) {
        route["gate"] = Json(reply.gate);
    }
    // Tested for presence and not for zero, so a stall after 0 bytes is written too.
    if (reply.stall_after) {
        route["stall_after"] = Json(int64_t(*reply.stall_after));
    }
    return route;
}

// A certificate for 127.0.0.1 that Qt's connections of this process accept from now on.
std::filesystem::path make_trusted_certificate(const std::filesystem::path &folder) {
    // The key goes beside it as key.pem, the name the constructor passes to the server.
    const std::filesystem::path certificate = folder / "certificate.pem";
    const ProgramResult made = run_program(
        "/usr/bin/openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                             "-keyout", (folder / "key.pem").string(), "-out", certificate.string(), "-days", "2",
                             "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (made.exit_status != 0) {
        throw std::runtime_error("openssl could not make the test server's certificate: " + made.err);
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(certificate.string())));
    QSslConfiguration::setDefaultConfiguration(configuration);
    return certificate;
}

}  // namespace

// Gives the first match in the map's order. A header that is absent and one with an empty value
// both come back as an empty string.
std::string ReleaseServer::Request::header(std::string_view name) const {
    for (const auto &[key, value] : headers) {
        if (same_name(key, name)) {
            return value;
        }
    }
    return {};
}

ReleaseServer::ReleaseServer(Scheme scheme, int max_requests, int lifetime_s) {
    // Written before the process starts, so the table is in the folder even if the test has not
    // served anything yet.
    write_routes();
    QStringList arguments = {QString::fromStdString((source_dir() / "tests/support/release_server.py").string()),
                             QString::fromStdString(folder_.str()), QStringLiteral("--max-requests"),
                             QString::number(max_requests), QStringLiteral("--lifetime"),
                             QString::number(lifetime_s)};
    if (scheme == Scheme::Https) {
        const std::filesystem::path certificate = make_trusted_certificate(folder_.path());
        arguments << QStringLiteral("--certificate") << QString::fromStdString(certificate.string())
                  << QStringLiteral("--key") << QString::fromStdString((folder_ / "key.pem").string());
    }
    // The server's complaints go straight to the test's output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(KESH_PYTHON3), arguments);
    if (!process_.waitForStarted(scaled_ms(kStartTimeoutMs))) {
        throw std::runtime_error("the test server did not start: " + process_.errorString().toStdString());
    }
    // One wait may bring just part of the line, so it goes on until a whole line can be read.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(scaled_ms(kStartTimeoutMs))) {
            throw std::runtime_error("the test server said no port");
        }
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("port ")) {
        throw std::runtime_error("the test server said \"" + line.toStdString() + "\" instead of its port");
    }
    // Five characters are the length of "port ", so "port 40123" leaves 40123.
    root_ = std::string(scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + line.mid(5).toStdString();
}

// The server is asked to end first and killed if it is still running after five seconds; the
// second wait lets the killed process be collected before the QProcess goes away.
ReleaseServer::~ReleaseServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

std::string ReleaseServer::root() const { return root_; }

// A second reply for the same path replaces the first; the other routes are written again
// unchanged.
void ReleaseServer::serve(const std::string &path, const Reply &reply) {
    routes_[path] = reply;
    write_routes();
}

void ReleaseServer::serve_text(const std::string &path, std::string body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    serve(path, reply);
}

// The file's presence is the signal, so it is empty. The name is the one a reply carries in its
// gate field.
void ReleaseServer::open_gate(const std::string &name) { write_file(folder_ / "gates" / name, ""); }

// Reads the log from its start on each call, so the result holds all requests so far in the log's
// order. With no log file yet, the loop ends at once and the list is empty.
std::vector<ReleaseServer::Request> ReleaseServer::requests() const {
    std::vector<Request> requests;
    std::ifstream log(folder_ / "requests.jsonl");
    std::string line;
    while (std::getline(log, line)) {
        const std::optional<Json> record = Json::parse(line);
        if (!record) {
            continue;  // a line the server is still writing
        }
        // A key the record lacks gives an empty string instead of an error.
        const auto text = [&record](const char *key) {
            const Json *value = record->find(key);
            return value != nullptr ? value->as_string() : std::string();
        };
        Request request;
        request.method = text("method");
        request.path = text("path");
        request.query = text("query");
        if (const Json *headers = record->find("headers")) {
            for (const auto &[name, value] : headers->as_object()) {
                request.headers[name] = value.as_string();
            }
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

void ReleaseServer::write_routes() const {
    // Starts as an explicit object, so that a table with no routes is still written as an object.
    Json routes = Json(Json::Object{});
    for (const auto &[path, reply] : routes_) {
        routes[path] = route_json(reply);
    }
    // Moved into place whole: the server reads the file again for every request.
    write_file(folder_ / "routes.json.part", routes.dump());
    std::filesystem::rename(folder_ / "routes.json.part", folder_ / "routes.json");
}

}  // namespace kesh::test
