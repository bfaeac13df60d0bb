/*
 * Keeps the latest notices in a fixed array, oldest first, with their texts copied in, so a
 * poster's strings need not outlive the call. Posting appends at the end and, when the array is
 * full, first shifts the others down by one. The readers share one bounds check and fall back to
 * neutral values. Because a shift changes indexes, the running number is what identifies a notice
 * from one read to the next.
 */
#include "src/settings/notices.h"

#include <cstring>

namespace {

constexpr int kCapacity = 8;
constexpr size_t kSubjectBytes = 72;
constexpr size_t kDetailBytes = 256;

struct Notice {
    KeshNoticeKind kind;
    char subject[kSubjectBytes];
    char detail[kDetailBytes];
    uint32_t number;
};

Notice s_notices[kCapacity];
int s_count = 0;
uint32_t s_posted = 0;

// Copies at most room - 1 bytes of `text`, stopping early at `stop_at_line_end` line ends.
void copy_cut(char *to, size_t room, const char *text, bool stop_at_line_end) {
    size_t n = 0;
    if (text != nullptr) {
        // One byte is kept for the terminator: with a room of 72, n stops at 71. Null text skips
        // the loop and leaves an empty string.
        while (n + 1 < room && text[n] != '\0') {
            if (stop_at_line_end && (text[n] == '\r' || text[n] == '\n')) break;
            ++n;
        }
        std::memcpy(to, text, n);
    }
    to[n] = '\0';
}

const Notice *at(int index) { return index >= 0 && index < s_count ? &s_notices[index] : nullptr; }

}  // namespace

void kesh_native_notice_post(KeshNoticeKind kind, const char *subject, const char *detail) {
    if (s_count == kCapacity) {
        // The ranges overlap, hence memmove. Text pointers handed out earlier now show the
        // following notice.
        std::memmove(&s_notices[0], &s_notices[1], sizeof(Notice) * (kCapacity - 1));
        s_count = kCapacity - 1;
    }
    Notice &notice = s_notices[s_count++];
    notice.kind = kind;
    notice.number = ++s_posted;
    copy_cut(notice.subject, kSubjectBytes, subject, false);
    // Cut to 255 bytes first, then at the first line end within them: the menu shows one line.
    copy_cut(notice.detail, kDetailBytes, detail, true);
}

int kesh_native_notice_count() { return s_count; }

KeshNoticeKind kesh_native_notice_kind(int index) {
    const Notice *notice = at(index);
    return notice != nullptr ? notice->kind : KESH_NOTICE_MOD_REFUSED;
}

const char *kesh_native_notice_subject(int index) {
    const Notice *notice = at(index);
    return notice != nullptr ? notice->subject : "";
}

const char *kesh_native_notice_detail(int index) {
    const Notice *notice = at(index);
    return notice != nullptr ? notice->detail : "";
}

uint32_t kesh_native_notice_number(int index) {
    const Notice *notice = at(index);
    return notice != nullptr ? notice->number : 0;
}
