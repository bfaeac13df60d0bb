#pragma once
// The memory-card import: the saves of one emulator card that belong to an edition of the game, each
// with its edition and what importing it would do, the slot to copy into, whether saves of the same
// name are replaced (after a backup), and the import itself. The card file is only read.

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/core/saves/memory_card.h"
#include "launcher/core/saves/save_importer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kesh::launcher {

class ClockProvider;
class RandomProvider;
class ReleaseCatalog;

class CardImportDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimum_width = 560;

    // The catalogue, clock and random source must outlive the dialog.
    CardImportDialog(const MemoryCard &card, const ReleaseCatalog &catalog, std::string release_id,
                     std::filesystem::path save_root, const ClockProvider &clock, RandomProvider &random,
                     QWidget *parent = nullptr);

    // The card's saves of a known edition, damaged ones included.
    int save_count() const { return static_cast<int>(saves_.size()); }
    // Of the last import attempt; `Failed` with nothing imported before the first.
    const SaveImporter::Result &result() const { return result_; }

private:
    int slot() const;
    void refresh();
    void import_selected();

    const ReleaseCatalog &catalog_;
    const ClockProvider &clock_;
    RandomProvider &random_;
    std::string release_id_;
    std::filesystem::path save_root_;
    std::vector<MemoryCard::File> saves_;  // row i of the table is save i
    std::vector<bool> usable_;             // ready or conflicting
    std::vector<bool> conflicting_;        // the slot holds another save of this name
    QTreeWidget *list_ = nullptr;
    QComboBox *slot_ = nullptr;
    QCheckBox *replace_ = nullptr;
    QPushButton *import_ = nullptr;
    QLabel *message_ = nullptr;
    SaveImporter::Result result_;
};

}  // namespace kesh::launcher
