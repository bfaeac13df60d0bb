#include "launcher/app/window/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kesh::launcher {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler's end of a socket pair: it writes one byte a signal, which the event loop reads.
int s_write_end = -1;
volatile sig_atomic_t s_quitting = 0;

void on_signal(int signal) {
    if (s_quitting != 0) {
        // Asked again while the loop winds down: the default action after all.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_quitting = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_write_end, &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;  // without the pair the signals keep their default action
    }
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    s_write_end = ends[1];
    notifier_ = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::take_signal);
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : kSignals) {
        sigaction(signal, &fallback, nullptr);
    }
    ::close(static_cast<int>(notifier_->socket()));
    ::close(s_write_end);
    s_write_end = -1;
}

void TerminationSignals::take_signal() {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(static_cast<int>(notifier_->socket()), &byte, 1);
    QCoreApplication::quit();
}

}  // namespace kesh::launcher
