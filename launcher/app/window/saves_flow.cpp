// Saves: which save folder the active edition plays from, choosing another one (accepted only once the
// game could use it), opening it in the file manager, and copying saves into it from an emulator's
// memory card.
#include <QMessageBox>
#include <optional>
#include <system_error>

#include "launcher/app/dialogs/card_import_dialog.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/saves/memory_card.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using SaveStatus = SaveFolder::Status;

// Why a folder cannot be the save root, in the user's words where the inspection's own are too bare;
// any other status gives the inspection's text as it is.
struct Reason {
    SaveStatus status;
    const ui_text::Text *text;
    bool with_error;  // the text takes the inspection's in "%1"
};
// Statuses without a row, such as Missing, fall back to the inspection's own text in refusal.
const Reason kReasons[] = {
    {SaveStatus::NotWritable, &ui_text::save_not_writable, false},
    {SaveStatus::GameCannotRead, &ui_text::save_game_cannot_read, true},
    {SaveStatus::OtherRegion, &ui_text::save_other_region, false},
};

// For GameCannotRead the inspection's error is placed inside the longer text; for NotWritable and
// OtherRegion that error is left out altogether.
QString refusal(const SaveFolder::Inspection &inspection) {
    const QString error = QString::fromStdString(inspection.error);
    for (const Reason &reason : kReasons) {
        if (reason.status == inspection.status) {
            return reason.with_error ? QString(*reason.text).arg(error) : QString(*reason.text);
        }
    }
    return error;
}

}  // namespace

// Gives the folder chosen for the active edition, else that edition's default, else an empty path
// when no edition is active. It does not look at the disk, so the folder may not exist.
fs::path LauncherWindow::save_root() const {
    const ReleaseCatalog::Release *release = active_release();
    if (release == nullptr) {
        return {};
    }
    // A stored but empty path counts as no choice, so the default applies.
    if (const auto chosen = settings_.save_roots.find(release->id);
        chosen != settings_.save_roots.end() && !chosen->second.empty()) {
        return chosen->second;
    }
    return paths_.default_save_root(release->id);
}

// The folder may not change under a running game, so the user gets a banner instead of the file
// dialog.
void LauncherWindow::browse_saves() {
    if (game_running()) {
        set_banner(ui_text::busy_body);
        return;
    }
    const QString answer = LauncherDialogs(*services_.dialogs).choose_save_folder(this, AppPaths::to_text(save_root()));
    // An empty answer means nothing was picked, and the present folder stays.
    if (!answer.isEmpty()) {
        use_save_root(AppPaths::to_path(answer));
    }
}

// Both a newly picked folder and the one launch found unusable come through here. A usable folder
// is stored and the home page shown, a slot folder leads to an offer of its parent, and anything
// else is refused with a reason.
void LauncherWindow::use_save_root(const fs::path &root) {
    const ReleaseCatalog::Release *release = active_release();
    if (release == nullptr) {
        return;
    }
    const SaveFolder::Inspection inspection = SaveFolder::inspect(root, catalog_, release->id);
    if (inspection.status == SaveStatus::Ready || inspection.status == SaveStatus::Empty) {
        const auto stored = settings_.save_roots.find(release->id);
        // Copied before the entry is overwritten. An empty optional means there was no entry, so
        // undoing then erases the key rather than leaving an empty path behind.
        const std::optional<fs::path> previous =
            stored != settings_.save_roots.end() ? std::optional<fs::path>(stored->second) : std::nullopt;
        settings_.save_roots[release->id] = root;
        // If the settings could not be saved, the old choice returns, so the launcher does not go
        // on with a folder it would forget at the next start.
        if (!save_settings_or_warn()) {
            if (previous) {
                settings_.save_roots[release->id] = *previous;
            } else {
                settings_.save_roots.erase(release->id);
            }
        }
        show_home();
        return;
    }
    if (inspection.status == SaveStatus::SlotDirectorySelected) {
        // The button's handler runs after this function has returned, so it needs its own copy of
        // the path. The parent is inspected in turn and can be refused as well.
        const fs::path parent = inspection.suggested_root;
        show_problem({ui_text::save_slot_title, QString(ui_text::save_slot_body).arg(AppPaths::to_text(parent)),
                      QString()},
                     ui_text::save_folder_label, [this, parent] { use_save_root(parent); }, ui_text::back,
                     [this] { show_home(); });
        return;
    }
    // The folder in use is kept only when another was refused; the one in use refused (on Play) has no other.
    const QString kept = root != save_root() ? QStringLiteral("\n\n") + QString(ui_text::save_kept) : QString();
    show_problem({ui_text::save_problem_title, refusal(inspection) + kept, AppPaths::to_text(root)},
                 ui_text::choose_folder,
                 [this] {
                     show_home();
                     browse_saves();
                 },
                 ui_text::back, [this] { show_home(); });
}

void LauncherWindow::open_saves() {
    const fs::path root = save_root();
    if (root.empty()) {
        return;
    }
    std::error_code error;
    // A folder whose state cannot be read counts as not there.
    const bool exists = files_provider().exists(root, error) && !error;
    // Only the default folder is the launcher's to make; a chosen one that is gone stays gone.
    if (!exists && root == paths_.default_save_root(active_release()->id)) {
        SaveFolder::initialize(root, nullptr);
    }
    open_folder_or_show_path(this, *services_.desktop, AppPaths::to_text(root));
}

// Nothing is written to the settings until the dialog reports an import; each earlier way out
// leaves them as they were.
void LauncherWindow::import_card() {
    const ReleaseCatalog::Release *release = active_release();
    if (release == nullptr || game_running()) {
        return;
    }
    const QString answer = LauncherDialogs(*services_.dialogs).choose_memory_card(this);
    if (answer.isEmpty()) {
        return;
    }
    MemoryCard card;
    if (card.load(AppPaths::to_path(answer)) != MemoryCard::Status::Ok) {
        QMessageBox::warning(this, ui_text::card_unsupported_title,
                             QString(ui_text::card_unsupported_body).arg(QString::fromStdString(card.error())),
                             QMessageBox::Ok);
        return;
    }
    // Taken once, so the dialog, the status line and the stored setting all name the same folder.
    const fs::path root = save_root();
    CardImportDialog dialog(card, catalog_, release->id, root, *services_.clock, *services_.random, this);
    // Asked before the dialog is shown, so a card without saves gives a short message instead of
    // an empty list.
    if (dialog.save_count() == 0) {
        QMessageBox::information(this, ui_text::card_import_title, ui_text::card_no_saves, QMessageBox::Ok);
        return;
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog can be accepted without anything having been imported, so its result decides
    // which status is shown.
    if (dialog.result().status != SaveImporter::Result::Status::Imported) {
        ready_->set_status(ui_text::card_nothing);
        return;
    }
    ready_->set_status(QString(ui_text::card_imported).arg(QString::number(dialog.result().imported), AppPaths::to_text(root)));
    // With no choice stored, root is the default folder. Recording it ties the edition to the
    // folder that now holds the imported saves; a choice already stored is left alone.
    if (const auto stored = settings_.save_roots.find(release->id);
        stored == settings_.save_roots.end() || stored->second.empty()) {
        settings_.save_roots[release->id] = root;
        save_settings_or_warn();
    }
}

}  // namespace kesh::launcher
