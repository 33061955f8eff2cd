#pragma once

#include "Core/SaveChanges.h"
#include "Data/RetriedRead.h"
#include "Domain/Models/PowerSample.h"
#include "Features/Common/VisibleRefresh.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class DeviceRecord;
class MetricTile;
class NumberText;
class PageScroll;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QVBoxLayout;
class StatusPill;
class TextLabel;
class ViewEnvironment;

// The selected device's pane: header with the edit and delete actions
// (deleting asks first), the live state with where it comes from, a level
// typed by hand for devices without a source, the characteristics entered in
// the editor and the last 24 hours of history. The history is read when the
// pane is built, after a level is recorded and, after a failed read, once
// the store can be read again; the rest follows the live readings, provider
// statuses and settings while the pane is shown.
class DeviceDetailView final : public QWidget {
    Q_OBJECT

public:
    DeviceDetailView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device, QWidget* parent = nullptr);

    // Rereads the record, its live reading and the provider statuses.
    void refresh();
    // Reads the device's samples of the last 24 hours again and redraws the
    // history card.
    void loadHistory();

    // The samples last read; none while the read failed.
    QList<PowerSample> history() const { return m_history.last().valueOrEmpty(); }
    // Why the last read of the history failed; absent after one that succeeded.
    const std::optional<QString>& historyFailure() const { return m_history.last().failure; }

signals:
    void editRequested();
    // Sent only after the user confirmed.
    void deleteRequested();
    // After each level the user records, saved or refused.
    void levelRecorded(const SaveResult& result);

private:
    QWidget* buildHeader();
    QWidget* buildStateCard();
    QWidget* buildManualCard();
    void fillSpecs();
    void fillNotes(const QString& source, const std::optional<QString>& readingNote);
    void fillHistory();
    void recordLevel();
    void confirmDelete();

    ViewEnvironment& m_env;
    std::shared_ptr<DeviceRecord> m_device;
    VisibleRefresh m_refresh{this, [this] { refresh(); }};
    VisibleRefresh m_historyReload{this, [this] { loadHistory(); }};
    RetriedRead<QList<PowerSample>> m_history;

    PageScroll* m_page = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    QWidget* m_icon = nullptr;
    QString m_iconKey;
    TextLabel* m_name = nullptr;
    TextLabel* m_description = nullptr;
    StatusPill* m_status = nullptr;
    TextLabel* m_lastUpdate = nullptr;
    QList<MetricTile*> m_tiles;
    TextLabel* m_chargingState = nullptr;
    QVBoxLayout* m_notesLayout = nullptr;
    std::pair<QString, std::optional<QString>> m_notes;
    QSlider* m_level = nullptr;
    NumberText* m_levelText = nullptr;
    QWidget* m_specsCard = nullptr;
    QWidget* m_specsBody = nullptr;
    QList<std::pair<QString, QString>> m_specRows;
    QVBoxLayout* m_historyLayout = nullptr;
    QWidget* m_historyContent = nullptr;
};
