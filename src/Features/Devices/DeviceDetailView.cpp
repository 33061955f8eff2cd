#include "Features/Devices/DeviceDetailView.h"

#include "Core/MonitoringService.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/OC.h"
#include "Features/Devices/DeviceDetailText.h"
#include "DesignSystem/Components/TextLabel.h"
#include "Features/Shell/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

DeviceDetailView::DeviceDetailView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device, QWidget* parent)
    : QWidget(parent), m_env(env), m_device(std::move(device))
{
    setObjectName(QStringLiteral("deviceDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 44, 28, 28);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(new DeviceIcon(m_device->displaySymbol(), 56, m_device->model(), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new TextLabel(QString(), OC::Font::title.font(), OC::Palette::textPrimary, this);
    m_name->setObjectName(QStringLiteral("deviceDetailName"));
    m_description = new TextLabel(QString(), OC::Font::caption.font(), OC::Palette::textSecondary, this);
    m_description->setObjectName(QStringLiteral("deviceDetailDescription"));
    m_status = new TextLabel(QString(), OC::Font::caption.font(), OC::Palette::textSecondary, this);
    m_status->setObjectName(QStringLiteral("deviceDetailStatus"));
    texts->addWidget(m_name);
    texts->addWidget(m_description);
    texts->addWidget(m_status);
    header->addLayout(texts, 1);
    auto* edit = new QPushButton(QStringLiteral("Editar"), this);
    edit->setObjectName(QStringLiteral("deviceDetailEdit"));
    edit->setAccessibleName(edit->text());
    connect(edit, &QPushButton::clicked, this, &DeviceDetailView::editRequested);
    auto* remove = new QPushButton(QStringLiteral("Eliminar"), this);
    remove->setObjectName(QStringLiteral("deviceDetailDelete"));
    remove->setAccessibleName(remove->text());
    connect(remove, &QPushButton::clicked, this, &DeviceDetailView::confirmDelete);
    header->addWidget(edit, 0, Qt::AlignTop);
    header->addWidget(remove, 0, Qt::AlignTop);
    layout->addLayout(header);

    // The device's power history chart is drawn here once the shared chart lands.
    auto* chart = new QWidget(this);
    chart->setObjectName(QStringLiteral("devicePowerChartPlaceholder"));
    chart->setMinimumHeight(180);
    layout->addWidget(chart);
    layout->addStretch(1);
    refresh();
}

void DeviceDetailView::refresh()
{
    const std::optional<DeviceReading> reading = m_env.monitor().reading(*m_device);
    m_name->setText(m_device->name());
    m_description->setText(DeviceDetailText::description(*m_device));
    m_status->setText(DeviceDetailText::statusText(*m_device, reading));
}

void DeviceDetailView::confirmDelete()
{
    const QString title = QStringLiteral("¿Eliminar %1?").arg(m_device->name());
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    box->setInformativeText(QStringLiteral("Se eliminará el dispositivo y sus asociaciones a puertos. El historial "
                                           "de mediciones se conserva hasta su caducidad."));
    box->setObjectName(QStringLiteral("deviceDeleteConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* confirm = box->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("deviceDeleteConfirm"));
    confirm->setAccessibleName(confirm->text());
    auto* cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("deviceDeleteCancel"));
    cancel->setAccessibleName(cancel->text());
    box->setDefaultButton(cancel);
    connect(confirm, &QPushButton::clicked, this, &DeviceDetailView::deleteRequested);
    box->open();
}
