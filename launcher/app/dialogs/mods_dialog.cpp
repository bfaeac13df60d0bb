/*
 * Keeps the mods in entries_ and mirrors them in a list widget whose rows have the same indices.
 * reload fills entries_ from the library, fill_list rebuilds the rows, and show_details explains
 * the selected one. Ticking or moving a mod edits entries_, calls save and then rebuilds the list,
 * so the rows show the entries as resolve_conflicts left them. Adding and removing act on the
 * library first and reload only after success. The seed takes its own path through save_seed,
 * which writes only when the field differs from the library's seed.
 */
#include "launcher/app/dialogs/mods_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "launcher/app/services/desktop_provider.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace {

constexpr int kIdRole = Qt::UserRole;

QString text_of(const std::string &text) { return QString::fromStdString(text); }

// Names and descriptions come from the mods and end up in a rich-text label, where an unescaped
// "<" would start a tag.
QString escaped(const std::string &text) { return text_of(text).toHtmlEscaped(); }

QString joined(const std::vector<std::string> &texts) {
    QStringList parts;
    for (const std::string &text : texts) {
        parts << text_of(text);
    }
    return parts.join(QStringLiteral(", "));
}

// Expects text that is already escaped; escaping the result instead would show the tags as text.
QString bold(const QString &html) { return QStringLiteral("<b>%1</b>").arg(html); }

// A translated sentence with its values put in, escaped for the rich-text details.
QString line(const ui_text::Text &text, const QString &value = QString()) {
    // A null value means the sentence has no placeholder, while an empty but non-null one is still
    // put in. Escaping comes after the substitution and covers sentence and value together, so
    // callers pass raw text; escaped text would be escaped twice.
    const QString sentence = value.isNull() ? QString(text) : QString(text).arg(value);
    return sentence.toHtmlEscaped();
}

QString line(const ui_text::Text &text, const std::string &value) { return line(text, text_of(value)); }

// The mod's name, its version and at most one marker, the most pressing one, as the list shows it.
QString row_text(const ModEntry &entry) {
    // Left unescaped, because list items draw plain text, unlike the details label.
    QString text = text_of(entry.name);
    if (!entry.version.empty()) {
        text += QStringLiteral("  ") + text_of(entry.version);
    }
    // The order of the tests is the ranking: a mod that both clashes and has an unmet need shows
    // only the clash here, and details_html lists both.
    if (!entry.clashes.empty()) {
        text += QStringLiteral("  ") + QString(ui_text::mod_row_clash);
    } else if (!entry.unmet.empty()) {
        text += QStringLiteral("  ") + QString(ui_text::mod_row_unmet);
    } else if (entry.off_in_game) {
        text += QStringLiteral("  ") + QString(ui_text::mod_row_off_in_game);
    }
    return text;
}

// Collects one line for each thing that applies and leaves out what is empty, so a mod with only a
// name yields just the heading. A mod "Fog" of version "1.2" without an author gets a bold "Fog"
// followed by 1.2.
QString details_html(const ModEntry &entry) {
    QString heading = bold(escaped(entry.name));
    if (!entry.version.empty()) {
        heading += QLatin1Char(' ') + escaped(entry.version);
    }
    if (!entry.author.empty()) {
        heading += QStringLiteral(", ") + line(ui_text::mod_by, entry.author);
    }
    QStringList lines = {heading};
    if (!entry.description.empty()) {
        lines << escaped(entry.description);
    }
    if (entry.bundled) {
        lines << line(ui_text::mod_example);
    }
    if (!entry.refused.empty()) {
        lines << line(ui_text::mod_refused, entry.refused);
    }
    if (!entry.clashes.empty()) {
        // line escapes first and bold adds its tags afterwards; the other way round the tags would
        // be escaped too.
        lines << bold(line(ui_text::mod_clashes, joined(entry.clashes)));
    }
    if (!entry.unmet.empty()) {
        lines << line(ui_text::mod_unmet, entry.unmet);
    }
    for (const std::string &warning : entry.warnings) {
        lines << line(ui_text::mod_warning, warning);
    }
    if (entry.changes_gameplay) {
        lines << line(ui_text::mod_changes_gameplay);
    }
    // An entry may have no manifest, so that is tested before looking inside it.
    if (entry.manifest && entry.manifest->in_game_toggle) {
        lines << line(ui_text::mod_in_game_toggle);
    }
    if (entry.off_in_game) {
        lines << bold(line(ui_text::mod_off_in_game));
    }
    if (!entry.switches.empty()) {
        lines << line(ui_text::mod_sets_switches, joined(entry.switches));
    }
    if (!entry.overridden_switches.empty()) {
        lines << line(ui_text::mod_overridden, joined(entry.overridden_switches));
    }
    if (!entry.overridden_by.empty()) {
        lines << line(ui_text::mod_overrides, joined(entry.overridden_by));
    }
    // Rich text treats a newline as a space, hence explicit breaks.
    return lines.join(QStringLiteral("<br>"));
}

QPushButton *button(const ui_text::Text &text, const char *name) {
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // Otherwise Enter in the seed field could press one of these buttons, since a QDialog triggers
    // auto-default ones.
    button->setAutoDefault(false);
    return button;
}

QLabel *muted(const ui_text::Text &text) {
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    Theme::set_role(label, Theme::muted_label);
    return label;
}

}  // namespace

// Takes over the library and builds the widgets before anything is loaded, because reload ends in
// fill_list, show_details and show_seed, which use the list, labels, buttons and seed row.
ModsDialog::ModsDialog(ModLibrary library, FileDialogsProvider &dialogs, DesktopProvider &desktop, QWidget *parent)
    : QDialog(parent), library_(std::move(library)), dialogs_(dialogs), desktop_(desktop) {
    setWindowTitle(ui_text::mods_title);
    setMinimumWidth(minimum_width);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(muted(ui_text::mods_note));

    auto *list_row = new QHBoxLayout;
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("modList"));
    list_->setMinimumHeight(list_minimum_height);
    list_row->addWidget(list_, 1);
    auto *order = new QVBoxLayout;
    up_ = button(ui_text::mod_up, "moveModUpButton");
    down_ = button(ui_text::mod_down, "moveModDownButton");
    order->addWidget(up_);
    order->addWidget(down_);
    order->addStretch();
    list_row->addLayout(order);
    layout->addLayout(list_row);

    empty_ = muted(ui_text::mods_empty);
    layout->addWidget(empty_);
    details_ = new QLabel;
    details_->setObjectName(QStringLiteral("modDetails"));
    details_->setWordWrap(true);
    details_->setTextFormat(Qt::RichText);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("modsStatus"));
    status_->setWordWrap(true);
    status_->hide();
    layout->addWidget(status_);

    // A widget rather than a bare layout, so that show_seed can hide the label, field and help
    // text with one call.
    seed_row_ = new QWidget;
    seed_row_->setObjectName(QStringLiteral("modSeedRow"));
    auto *seed_column = new QVBoxLayout(seed_row_);
    seed_column->setContentsMargins(0, 0, 0, 0);
    auto *seed_line = new QHBoxLayout;
    auto *seed_label = new QLabel(ui_text::mod_seed);
    seed_ = new QLineEdit;
    seed_->setObjectName(QStringLiteral("modSeed"));
    seed_->setPlaceholderText(ui_text::mod_seed_placeholder);
    // The largest 32-bit value, 4294967295, has ten digits. Ten digits can also spell larger
    // numbers, so save_seed still checks what parse_seed returns.
    seed_->setMaxLength(10);
    // Zero digits are allowed on purpose: QLineEdit withholds editingFinished while its validator
    // is unsatisfied, and an emptied field must still be saved.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), seed_));
    seed_label->setBuddy(seed_);
    seed_line->addWidget(seed_label);
    seed_line->addWidget(seed_, 1);
    seed_column->addLayout(seed_line);
    seed_column->addWidget(muted(ui_text::mod_seed_help));
    layout->addWidget(seed_row_);

    auto *actions = new QHBoxLayout;
    auto *add = button(ui_text::mod_add, "addModButton");
    remove_ = button(ui_text::mod_remove, "removeModButton");
    auto *open = button(ui_text::mod_open_folder, "openModsFolderButton");
    actions->addWidget(add);
    actions->addWidget(remove_);
    actions->addStretch();
    actions->addWidget(open);
    layout->addLayout(actions);
    auto *box = new QDialogButtonBox;
    box->addButton(ui_text::close, QDialogButtonBox::RejectRole);
    layout->addWidget(box);

    // Without a fixed seed the field stays empty and shows its placeholder; a seed of 0 is a real
    // value and appears as "0".
    if (const std::optional<std::uint32_t> seed = library_.seed()) {
        seed_->setText(QString::number(*seed));
    }

    connect(list_, &QListWidget::currentRowChanged, this, &ModsDialog::show_details);
    connect(list_, &QListWidget::itemChanged, this, &ModsDialog::toggled);
    connect(up_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { move(+1); });
    connect(add, &QPushButton::clicked, this, &ModsDialog::add_mod);
    connect(remove_, &QPushButton::clicked, this, &ModsDialog::remove_mod);
    connect(open, &QPushButton::clicked, this, &ModsDialog::open_folder);
    connect(seed_, &QLineEdit::editingFinished, this, &ModsDialog::save_seed);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    reload(std::string());
}

void ModsDialog::done(int result) {
    // Closing by keyboard can leave the field without editingFinished having fired, so the seed is
    // saved here before the dialog ends.
    save_seed();
    QDialog::done(result);
}

// Replaces entries_ with a fresh scan, so edits not yet saved are lost and references into the old
// entries become invalid. The row of select_id is selected; without a match it is the first row,
// and -1 for an empty list.
void ModsDialog::reload(const std::string &select_id) {
    entries_ = library_.scan();
    int row = entries_.empty() ? -1 : 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == select_id) {
            row = int(i);
            break;
        }
    }
    fill_list(row);
}

void ModsDialog::fill_list(int row) {
    {
        // Rebuilding must not read as the user ticking boxes.
        const QSignalBlocker blocker(list_);
        list_->clear();
        // A refused mod borrows the colour of disabled text but stays enabled, so it can still be
        // selected to read why it was refused.
        const QColor refused_colour = list_->palette().color(QPalette::Disabled, QPalette::Text);
        for (const ModEntry &entry : entries_) {
            auto *item = new QListWidgetItem(row_text(entry));
            item->setData(kIdRole, text_of(entry.id));
            if (!entry.refused.empty()) {
                // A refused mod keeps its place in "mods.ini", but the game will not load it, so its box
                // stays empty and cannot be ticked.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                item->setCheckState(Qt::Unchecked);
                item->setForeground(refused_colour);
            } else {
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
            }
            list_->addItem(item);
        }
        empty_->setVisible(entries_.empty());
        list_->setCurrentRow(row);
    }
    // The blocker also silenced currentRowChanged, so the details and buttons have to be refreshed
    // by hand. The seed row follows because its visibility depends on the entries.
    show_details();
    show_seed();
}

// Gives an index valid for entries_, or -1 when nothing is selected, so callers need only test for
// a negative row before indexing.
int ModsDialog::selected_row() const {
    const int row = list_->currentRow();
    return row >= 0 && row < int(entries_.size()) ? row : -1;
}

void ModsDialog::show_details() {
    const int row = selected_row();
    // With three mods, row 0 can only go down, row 2 only up and row 1 both ways; with no
    // selection all three buttons are off. Bundled mods can be moved but not removed.
    remove_->setEnabled(row >= 0 && !entries_[size_t(row)].bundled);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < int(entries_.size()));
    if (row < 0) {
        details_->clear();
        return;
    }
    details_->setText(details_html(entries_[size_t(row)]));
}

// The message stays until a later successful save or add hides it.
void ModsDialog::show_status(const QString &text) {
    status_->setText(text);
    status_->show();
}

// Resolves conflicts over the whole list before writing, so the file and the rows rebuilt
// afterwards agree. A failure is shown in the status line and returned; entries_ keep the edit
// either way.
bool ModsDialog::save() {
    ModLibrary::resolve_conflicts(entries_);
    std::string error;
    if (!library_.save(entries_, &error)) {
        show_status(QString(ui_text::mod_save_failed).arg(text_of(error)));
        return false;
    }
    status_->hide();
    return true;
}

void ModsDialog::save_seed() {
    const QString text = seed_->text().trimmed();
    // Stays empty for a blank field, which stands for no fixed seed and is different from 0.
    std::optional<std::uint32_t> wanted;
    if (!text.isEmpty()) {
        wanted = ModLibrary::parse_seed(text.toStdString());
        if (!wanted) {
            show_status(ui_text::mod_seed_invalid);
            return;
        }
    }
    // Compares optionals, so two absent seeds are equal as well. With 42 stored, "42" writes
    // nothing, while a blank field goes on to save the absence of a seed.
    if (wanted == library_.seed()) {
        return;
    }
    ModLibrary::resolve_conflicts(entries_);
    std::string error;
    if (!library_.save(entries_, wanted, &error)) {
        show_status(QString(ui_text::mod_save_failed).arg(text_of(error)));
        return;
    }
    status_->hide();
}

// Reached only by the user's ticks, since fill_list blocks the list's signals. The whole list is
// rebuilt afterwards, not just this row, because conflicts are resolved across all entries.
void ModsDialog::toggled(QListWidgetItem *item) {
    const int row = list_->row(item);
    if (row < 0 || row >= int(entries_.size())) {
        return;
    }
    ModEntry &entry = entries_[size_t(row)];
    entry.enabled = item->checkState() == Qt::Checked;
    if (!entry.enabled) {
        // Switched off here, it is no longer off in the game either once it comes back on.
        entry.off_in_game = false;
    }
    save();
    fill_list(row);
}

void ModsDialog::move(int step) {
    const int row = selected_row();
    const int target = row + step;
    // row needs its own test: with nothing selected it is -1, and a step of +1 gives target 0,
    // which passes the range check.
    if (row < 0 || target < 0 || target >= int(entries_.size())) {
        return;
    }
    std::swap(entries_[size_t(row)], entries_[size_t(target)]);
    save();
    // Selects the new position, so repeated clicks carry the same mod further.
    fill_list(target);
}

void ModsDialog::add_mod() {
    const QString folder = LauncherDialogs(dialogs_).choose_mod_folder(this);
    if (folder.isEmpty()) {
        return;
    }
    const std::filesystem::path source = AppPaths::to_path(folder);
    std::string error;
    // The id is read before anything is installed, because it decides whether the user must be
    // asked about replacing a mod.
    const std::optional<std::string> id = ModLibrary::source_id(source, &error);
    bool replace = false;
    if (id && library_.installed(*id)) {
        if (QMessageBox::question(this, QString(ui_text::mod_replace_title).arg(text_of(*id)),
                                  ui_text::mod_replace_body) != QMessageBox::Yes) {
            return;
        }
        replace = true;
    }
    // Without an id, add is skipped and error still holds what source_id reported, so both
    // failures share the branch below.
    const std::optional<std::string> added = id ? library_.add(source, replace, &error) : std::nullopt;
    if (!added) {
        show_status(QString(ui_text::mod_add_failed).arg(text_of(error)));
        return;
    }
    status_->hide();
    reload(*added);
}

void ModsDialog::remove_mod() {
    const int row = selected_row();
    if (row < 0) {
        return;
    }
    const ModEntry &entry = entries_[size_t(row)];
    if (QMessageBox::question(this, QString(ui_text::mod_remove_title).arg(text_of(entry.name)),
                              ui_text::mod_remove_body) != QMessageBox::Yes) {
        return;
    }
    std::string error;
    // The library goes first: if it cannot remove the mod, the entry and its row stay.
    if (!library_.remove(entry.id, &error)) {
        show_status(QString(ui_text::mod_remove_failed).arg(text_of(error)));
        return;
    }
    // Ends the life of the entry reference above, which must not be used from here on. Saving
    // before the reload writes the list without the removed mod.
    entries_.erase(entries_.begin() + row);
    save();
    reload(std::string());
}

void ModsDialog::open_folder() {
    std::error_code ignored;
    // The folder may not exist yet. A failure to create it is not reported, and opening is
    // attempted regardless.
    files_provider().create_directories(library_.folder(), ignored);
    open_folder_or_show_path(this, desktop_, AppPaths::to_text(library_.folder()));
}

// Hides only the row; the field keeps its text, and save_seed still reads it when the dialog
// closes.
void ModsDialog::show_seed() { seed_row_->setVisible(ModLibrary::wants_seed(entries_)); }

}  // namespace kesh::launcher
