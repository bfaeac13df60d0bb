/*
 * Lists the saves of a memory card that the release catalog knows and imports the ticked ones into
 * one of two slots. The constructor filters the card's files and builds the widgets once;
 * refresh() then plans against the chosen slot and fills the list, and import_selected() hands the
 * ticked rows to SaveImporter. The kept saves, the list's rows and the two flag vectors share one
 * index, so the rows must stay in the order refresh() gives them. A failed import leaves the
 * dialog open with a fresh plan and the error below it.
 */
#include "launcher/app/dialogs/card_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/disc/release_catalog.h"
#include "launcher/core/saves/kesh_save.h"

namespace kesh::launcher {

namespace {

// The order must match the header labels and the strings each row is built from. The name column
// also carries the tick box.
enum Column { kName = 0, kEdition = 1, kStatus = 2 };

bool listed(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A file the card could read without a problem may still hold a damaged save, so its bytes are
// validated as well.
bool sound(const MemoryCard::File &file) {
    return file.problem.empty() &&
           KeshSave::validate(file.bytes.data(), file.bytes.size()) == KeshSave::Status::Valid;
}

}  // namespace

CardImportDialog::CardImportDialog(const MemoryCard &card, const ReleaseCatalog &catalog, std::string release_id,
                                   std::filesystem::path save_root, const ClockProvider &clock, RandomProvider &random,
                                   QWidget *parent)
    : QDialog(parent),
      catalog_(catalog),
      clock_(clock),
      random_(random),
      release_id_(std::move(release_id)),
      save_root_(std::move(save_root)) {
    for (const MemoryCard::File &file : card.files()) {
        // Files with names the catalog does not know are dropped here, which is why refresh() can
        // use the edition it looks up without a null test.
        if (catalog_.by_card_filename(file.name) != nullptr) {
            saves_.push_back(file);
        }
    }

    setWindowTitle(ui_text::card_import_title);
    setMinimumWidth(minimum_width);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(ui_text::card_import_intro);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("cardSaveList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({ui_text::card_column_name, ui_text::card_column_edition, ui_text::card_column_status});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_);

    auto *slot_row = new QHBoxLayout;
    slot_row->addWidget(new QLabel(ui_text::card_slot_label));
    slot_ = new QComboBox;
    slot_->setObjectName(QStringLiteral("cardSlotChoice"));
    // The item's data is the slot number passed to the importer, counted from 0, while the label
    // counts from 1.
    slot_->addItem(QString(ui_text::card_slot_name).arg(1), 0);
    slot_->addItem(QString(ui_text::card_slot_name).arg(2), 1);
    slot_->setCurrentIndex(0);
    slot_row->addWidget(slot_, 1);
    layout->addLayout(slot_row);

    replace_ = new QCheckBox(ui_text::card_replace);
    replace_->setObjectName(QStringLiteral("cardReplaceBox"));
    layout->addWidget(replace_);

    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("cardImportMessage"));
    Theme::set_role(message_, Theme::muted_label);
    message_->setWordWrap(true);
    layout->addWidget(message_);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(ui_text::cancel);
    import_ = new QPushButton(ui_text::card_import_button);
    import_->setObjectName(QStringLiteral("cardImportButton"));
    Theme::set_role(import_, Theme::primary_button);
    // The box's accepted signal stays unconnected: whether the dialog closes is the import's to say.
    box->addButton(import_, QDialogButtonBox::AcceptRole);
    layout->addWidget(box);

    // Connected after the widgets are filled: adding the first item to a combo box already changes
    // its index, and refresh() uses widgets made later than that. The call at the end does the
    // first fill.
    connect(slot_, &QComboBox::currentIndexChanged, this, &CardImportDialog::refresh);
    // Ticks or clears just the rows that conflict with the slot, leaving the user's choices on the
    // other rows alone.
    connect(replace_, &QCheckBox::toggled, this, [this](bool checked) {
        for (int row = 0; row < list_->topLevelItemCount(); ++row) {
            if (conflicting_[static_cast<std::size_t>(row)]) {
                list_->topLevelItem(row)->setCheckState(kName, checked ? Qt::Checked : Qt::Unchecked);
            }
        }
    });
    connect(list_, &QTreeWidget::itemChanged, this, [this] { import_->setEnabled(true); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, &CardImportDialog::import_selected);
    refresh();
}

int CardImportDialog::slot() const { return slot_->currentData().toInt(); }

// Rebuilds all rows from the saves and the chosen slot, so ticks set by hand are lost when the
// slot changes.
void CardImportDialog::refresh() {
    std::vector<MemoryCard::File> readable;
    for (const MemoryCard::File &save : saves_) {
        // Files with a read problem are left out of the plan but stay in saves_, so they are still
        // listed, as corrupt.
        if (save.problem.empty()) {
            readable.push_back(save);
        }
    }
    const SaveImporter::Plan plan = SaveImporter::plan(save_root_, slot(), readable);

    bool any_usable = false;
    {
        // The list's signals are held back for this block only, so its itemChanged handler cannot
        // enable the import button during the rebuild; the button's state is set from any_usable
        // afterwards.
        const QSignalBlocker blocker(list_);
        list_->clear();
        usable_.assign(saves_.size(), false);
        conflicting_.assign(saves_.size(), false);
        for (std::size_t i = 0; i < saves_.size(); ++i) {
            const MemoryCard::File &save = saves_[i];
            const ReleaseCatalog::Release *edition = catalog_.by_card_filename(save.name);
            const ui_text::Text *status = &ui_text::card_status_ready;
            // The first match decides. Corruption comes first because the plan was also given
            // files that read well but fail validation; a damaged save that conflicts is thus
            // shown as corrupt and cannot be ticked.
            if (!sound(save)) {
                status = &ui_text::card_status_corrupt;
            } else if (edition->id != release_id_) {
                status = &ui_text::card_status_other_region;
            } else if (listed(plan.identical_names, save.name)) {
                status = &ui_text::card_status_identical;
            } else if (listed(plan.conflicting_names, save.name)) {
                status = &ui_text::card_status_conflict;
                usable_[i] = true;
                conflicting_[i] = true;
            } else {
                usable_[i] = true;
            }
            auto *item = new QTreeWidgetItem(
                {QString::fromStdString(save.name), QString::fromStdString(edition->region), QString(*status)});
            if (usable_[i]) {
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                // New saves start ticked. Conflicting ones do so only while the replace box is
                // ticked, so that replacing is a choice.
                const bool checked = !conflicting_[i] || replace_->isChecked();
                item->setCheckState(kName, checked ? Qt::Checked : Qt::Unchecked);
                any_usable = true;
            } else {
                // Without the user-checkable flag the empty box is shown but cannot be ticked.
                item->setFlags(Qt::ItemIsEnabled);
                item->setCheckState(kName, Qt::Unchecked);
            }
            list_->addTopLevelItem(item);
        }
    }
    // Hiding the box does not untick it, so the choice is still there when another slot brings
    // conflicts back.
    replace_->setVisible(!plan.conflicting_names.empty());
    import_->setEnabled(any_usable);
    message_->setText(saves_.empty() ? QString(ui_text::card_no_saves) : QString());
}

void CardImportDialog::import_selected() {
    std::vector<MemoryCard::File> chosen;
    std::set<std::string> replace;
    for (std::size_t i = 0; i < saves_.size(); ++i) {
        const QTreeWidgetItem *item = list_->topLevelItem(static_cast<int>(i));
        if (usable_[i] && item->checkState(kName) == Qt::Checked) {
            chosen.push_back(saves_[i]);
            // The box decides what may be replaced, not the row's tick: a conflicting row ticked
            // by hand with the box clear is handed over, but its name is not in the replace set.
            if (replace_->isChecked()) {
                replace.insert(saves_[i].name);
            }
        }
    }
    result_ = SaveImporter::commit(save_root_, slot(), chosen, replace, catalog_, release_id_, clock_, random_);
    if (result_.status == SaveImporter::Result::Status::Imported ||
        result_.status == SaveImporter::Result::Status::NothingToImport) {
        accept();
        return;
    }
    // refresh() clears the message, so the error has to be set after it.
    refresh();
    message_->setText(QString::fromStdString(result_.error));
}

}  // namespace kesh::launcher
