#pragma once

#include "Data/RetriedRead.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Common/VisibleRefresh.h"
#include "Features/History/HistoryRange.h"

#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class BackgroundSampleLoader;
class DeviceRecord;
class LiveQuerySignals;
class PillPicker;
class QComboBox;
class QDateTimeEdit;
class QToolButton;
class QVBoxLayout;
class ReadFailureNote;
class TextLabel;
class ViewEnvironment;
struct HistoryContent;
template <typename R>
class LiveQuery;

// The history section's screen, created anew each time the section is
// chosen: the stored samples of a period, for every device or one, as
// summary tiles, charts and charging sessions, and their CSV export.
//
// Samples are read and worked up off the main thread each time the screen
// appears and on a change of period, device or custom date; a new load
// supersedes any running one, and the page shows the last successful load
// until the new one lands. A load that fails leaves its note and no figures.
class HistoryView final : public QWidget {
    Q_OBJECT

public:
    // Asks where to save a file suggested as `suggestedName`, without
    // blocking; `done` gets the chosen path, or none when cancelled.
    using SavePanel = std::function<void(QWidget* parent, const QString& suggestedName,
                                         std::function<void(std::optional<QString>)> done)>;

    explicit HistoryView(ViewEnvironment& env, QWidget* parent = nullptr);
    ~HistoryView() override;

    // The platform's save dialog, opened as a window-modal sheet.
    static SavePanel systemSavePanel();
    void setSavePanel(SavePanel panel) { m_savePanel = std::move(panel); }

    bool isLoading() const;
    // Export writes exactly the samples on screen, and only while they are
    // those of the chosen period and device.
    bool canExport() const;

signals:
    // After the page shows the outcome of a load or an export.
    void loadFinished();
    void exportFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader(QVBoxLayout* page);
    void fillDevicePicker();
    void selectRange(HistoryRange range);
    void reloadIfChanged();
    void startLoad();
    void applyLoad(const std::any& result);
    void applyFailure(const QString& message);
    void exportCsv();
    void writeCsv(const QString& path);
    void refreshHeaderState();
    void rebuildBody();
    // What the last load gave, none while it failed or before any.
    std::shared_ptr<const HistoryContent> content() const;

    ViewEnvironment& m_env;
    HistoryRange m_range = HistoryRange::day;
    Timestamp m_customStart;
    Timestamp m_customEnd;
    std::optional<QString> m_deviceKey;
    RetriedRead<std::shared_ptr<const HistoryContent>> m_load;  // the samples worked up, or why they were not read
    QString m_contentKey;                                       // the load key of the content on screen
    QString m_requestedKey;                                     // the load key of the newest load
    std::optional<QString> m_loadError;                         // of the last load or export
    bool m_exporting = false;
    SavePanel m_savePanel;

    LiveQuery<DeviceRecord>* m_devices = nullptr;
    BackgroundSampleLoader* m_loader = nullptr;
    QComboBox* m_devicePicker = nullptr;
    ReadFailureNote* m_devicesFailure = nullptr;
    PillPicker* m_rangePicker = nullptr;
    QToolButton* m_exportButton = nullptr;
    TextLabel* m_busy = nullptr;
    QWidget* m_customRow = nullptr;
    QDateTimeEdit* m_fromEdit = nullptr;
    QDateTimeEdit* m_toEdit = nullptr;
    QWidget* m_note = nullptr;
    QVBoxLayout* m_noteLayout = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    VisibleRefresh m_pickerRefresh{this, [this] { fillDevicePicker(); }};
};
