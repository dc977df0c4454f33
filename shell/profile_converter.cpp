/*
 * Starts the external profile converter and runs the dialog that hands it a copy of the current
 * profile. RuvoProfileConverterPath finds the program, and both Tools entries check it before
 * doing anything else; RuvoStartProfileConverter launches it detached. The dialog's constructor
 * builds the widgets, loads the kept choices from the settings file and then wires the signals.
 * Convert runs OkBitBtnClick, which writes the copy in BuildConverterParameters and starts the
 * converter. It then gives the copy to a polling timer that deletes it once the process is gone,
 * and only after that saves the choices.
 */
#include "shell/profile_converter.h"

#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>

#include "profile/errors.h"
#include "profile/hints.h"
#include "profile/private_ini.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/ui/modal_runner.h"
#include "shell/engine_bridge.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"

namespace {

using namespace shell_text;

// Section and key names in the settings file; loading and saving both use them, so renaming one
// loses the kept value.
const QByteArray kSection = QByteArrayLiteral("Profile Conversion");
const QByteArray kDestRadioType = QByteArrayLiteral("DestRadioType");
const QByteArray kDestProfileDir = QByteArrayLiteral("DestProfileDir");
const QByteArray kDestProfileName = QByteArrayLiteral("DestProfileName");
// How often, in milliseconds, RuvoDeleteWhenProcessEnds checks whether the converter still runs.
constexpr int kWatchIntervalMs = 1000;

// A function-local static, so the chooser is built on first use rather than during static
// initialisation; while it holds no function, the desktop folder dialog is used.
TConvertCurrentProfileForm::FolderChooser& folderChooser() {
    static TConvertCurrentProfileForm::FolderChooser chooser;
    return chooser;
}

// The settings file, opened for one read or write and closed (signed) on every path.
template <class F>
void withSettings(F&& f) {
    std::unique_ptr<TPrivateIniFile> ini =
        RuvoOpenPrivateIni(OptSettingsFileName(), RuvoFileAccess::OwnerOnly);
    // An exception from f still closes the file; a second failure while closing is swallowed so
    // that the original exception is the one rethrown.
    try {
        f(*ini);
    } catch (...) {
        try {
            TPrivateIniFile::CloseAndFree(ini, true);
        } catch (...) {
        }
        throw;
    }
    TPrivateIniFile::CloseAndFree(ini, true);
}

// Signal 0 only probes the pid: success, or EPERM (the process exists but may not be signalled),
// counts as running; zero or negative pids count as ended, since kill would address process groups
// for them.
bool processRuns(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void showStartError(const QString& reason) {
    RuvoPrompts().messageBox(kConverterStartError.arg(reason), kErrorCaption, MsgIcon::Error, mbOK);
}

}  // namespace

QString RuvoProfileConverterPath() {
    // Searches PATH first, then the folder of the running program; an empty result means neither
    // holds it.
    QString path = QStandardPaths::findExecutable(kConverterProgram);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(kConverterProgram,
                                              {QCoreApplication::applicationDirPath()});
    return path;
}

bool RuvoStartProfileConverter(const QStringList& arguments, qint64* pid, QString* reason) {
    // The detached process outlives this local QProcess; a null pid is accepted when the caller
    // does not need it.
    QProcess process;
    process.setProgram(RuvoProfileConverterPath());
    process.setArguments(arguments);
    if (process.startDetached(pid)) return true;
    // reason may be null for callers that do not want the text.
    if (reason) *reason = process.errorString();
    return false;
}

void RuvoDeleteWhenProcessEnds(qint64 pid, const QString& fileName) {
    // Parented to the application rather than the dialog, so watching goes on after the dialog is
    // destroyed; the timer is also the connection's context, so deleteLater ends the connection
    // too.
    auto* timer = new QTimer(qApp);
    timer->setInterval(kWatchIntervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, fileName] {
        // While the process runs the tick does nothing; the first tick that finds it gone removes
        // the file and stops watching, so the file lives at least one interval.
        if (processRuns(pid)) return;
        QFile::remove(fileName);
        timer->deleteLater();
    });
    timer->start();
}

void RuvoLaunchProfileConverter() {
    if (RuvoProfileConverterPath().isEmpty()) {
        RuvoPrompts().messageBox(kConverterNotInstalled, kErrorCaption, MsgIcon::Error, mbOK);
        return;
    }
    QString reason;
    // Started with no arguments and no pid, so nothing is watched afterwards.
    if (!RuvoStartProfileConverter({}, nullptr, &reason)) showStartError(reason);
}

void RuvoConvertCurrentProfile(QWidget* owner) {
    if (RuvoProfileConverterPath().isEmpty()) {
        RuvoPrompts().messageBox(kConverterNotInstalled, kErrorCaption, MsgIcon::Error, mbOK);
        return;
    }
    // The converter is checked before the dialog is built, so the dialog never appears without
    // one.
    TConvertCurrentProfileForm dialog(owner);
    RsdShowModal(dialog);
}

// ---------------------------------------------------------------- the dialog

TConvertCurrentProfileForm::FolderChooser TConvertCurrentProfileForm::SetFolderChooser(
    FolderChooser chooser) {
    // Returns the replaced chooser so a caller can put it back afterwards.
    FolderChooser previous = std::move(folderChooser());
    folderChooser() = std::move(chooser);
    return previous;
}

TConvertCurrentProfileForm::TConvertCurrentProfileForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ConvertCurrentProfileForm"));
    setWindowTitle(kConvertCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* group = new QGroupBox(kConversionParameters, this);
    group->setObjectName(QStringLiteral("ConversionParameters_GroupBox"));
    DstRadioTypeComboBox = new QComboBox(group);
    DstRadioTypeComboBox->setObjectName(QStringLiteral("DstRadioTypeComboBox"));
    DstRadioTypeComboBox->setMaxVisibleItems(12);
    OutputDirectoryPanel = new QLabel(group);
    OutputDirectoryPanel->setObjectName(QStringLiteral("OutputDirectoryPanel"));
    OutputDirectoryPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    OutputDirectoryPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    OutputDirectoryPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OutputDirectoryPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SpeedButton1 = new QToolButton(group);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    RuvoSetHint(SpeedButton1, kSelectOutputFolderHint);
    DstProfileNameEdit = new QLineEdit(group);
    DstProfileNameEdit->setObjectName(QStringLiteral("DstProfileNameEdit"));

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(kSelectTargetType, group), 0, 0);
    grid->addWidget(DstRadioTypeComboBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel(kOutputDirectory, group), 1, 0);
    grid->addWidget(OutputDirectoryPanel, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(new QLabel(kConvertedProfileName, group), 2, 0);
    grid->addWidget(DstProfileNameEdit, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    OkBitBtn = new QPushButton(kConvertButton, this);
    OkBitBtn->setObjectName(QStringLiteral("OkBitBtn"));
    OkBitBtn->setDefault(true);
    CancelBitBtn = new QPushButton(kCancelButton, this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(CancelBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(buttons);
    // Tab order starts at Convert, then Cancel, then the fields from top to bottom.
    setTabOrder(OkBitBtn, CancelBitBtn);
    setTabOrder(CancelBitBtn, DstRadioTypeComboBox);
    setTabOrder(DstRadioTypeComboBox, SpeedButton1);
    setTabOrder(SpeedButton1, DstProfileNameEdit);
    resize(597, 252);

    // FormCreate: the targets, then the kept choices.
    DstRadioTypeComboBox->addItems(SyxConverterRadioTypes());
    // Items are added and settings loaded before the signals are connected, so neither filling the
    // list nor restoring the saved index triggers ProposeProfileName by signal;
    // LoadConversionSettings calls it itself.
    LoadConversionSettings();

    connect(DstRadioTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ProposeProfileName(); });
    // textEdited fires only on typing, not on setText, so this keeps profileName_ in step with the
    // user while SetProfileName covers changes made in code.
    connect(DstProfileNameEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { profileName_ = text; });
    connect(SpeedButton1, &QToolButton::clicked, this,
            &TConvertCurrentProfileForm::SpeedButton1Click);
    connect(OkBitBtn, &QPushButton::clicked, this, [this] {
        // The dialog closes after every press, whatever Convert does.
        setResult(QDialog::Accepted);
        // The guard calls accept() when the lambda is left, by return or by exception, after the
        // result was already set to Accepted.
        const auto close = qScopeGuard([this] { accept(); });
        // A failure (the copy could not be written) is shown as the program shows errors.
        if (QuorvMain_Form)
            QuorvMain_Form->Guard([this] { OkBitBtnClick(); });
        else
            try {
                // Without a main window only RuvoException is caught here; other exceptions pass
                // on.
                OkBitBtnClick();
            } catch (const RuvoException& e) {
                ShowError(e.message());
            }
    });
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TConvertCurrentProfileForm::LoadConversionSettings() {
    withSettings([this](TPrivateIniFile& ini) {
        // The saved target index defaults to 0; one outside the current list (for example 5 with
        // three targets) selects nothing, giving -1.
        const int index = RuvoIniReadInteger(kSection, kDestRadioType, 0, ini);
        DstRadioTypeComboBox->setCurrentIndex(
            index >= 0 && index < DstRadioTypeComboBox->count() ? index : -1);
        // The settings hold Windows-1252 bytes, so texts are converted both ways; the data folder
        // is the default output folder.
        SetOutputDirectory(ruvo::cp1252ToString(RuvoIniReadString(
            kSection, kDestProfileDir, ruvo::stringToCp1252(OptGetDataDir()), ini)));
        SetProfileName(ruvo::cp1252ToString(
            RuvoIniReadString(kSection, kDestProfileName, kDefaultConvertedName.toLatin1(), ini)));
        // When a target is selected this replaces the saved name with the proposed one; with no
        // selection the saved name stays.
        ProposeProfileName();
    });
}

void TConvertCurrentProfileForm::SaveConversionSettings() {
    withSettings([this](TPrivateIniFile& ini) {
        // -1 is saved when no target is selected, and it loads back as no selection.
        RuvoIniWriteInteger(kSection, kDestRadioType, DstRadioTypeComboBox->currentIndex(), ini);
        RuvoIniWriteString(kSection, kDestProfileDir, ruvo::stringToCp1252(outputFolder_), ini);
        RuvoIniWriteString(kSection, kDestProfileName, ruvo::stringToCp1252(profileName_), ini);
    });
}

void TConvertCurrentProfileForm::ProposeProfileName() {
    // With no target selected nothing is proposed and the current name is kept.
    if (DstRadioTypeComboBox->currentIndex() < 0) return;
    const QString current = SyxRadioType ? SyxRadioType->currentName : QString();
    // For target "A" and a current type named "B" this gives "A_from_B.ruvo"; without a current
    // radio type the second part is empty, as in "A_from_.ruvo".
    SetProfileName(kProposedProfileName.arg(DstRadioTypeComboBox->currentText(), current));
}

void TConvertCurrentProfileForm::SetOutputDirectory(const QString& folder) {
    outputFolder_ = folder;
    OutputDirectoryPanel->setText(folder);
    OutputDirectoryPanel->setToolTip(folder);
}

void TConvertCurrentProfileForm::SetProfileName(const QString& name) {
    profileName_ = name;
    DstProfileNameEdit->setText(name);
}

void TConvertCurrentProfileForm::SpeedButton1Click() {
    const FolderChooser& chooser = folderChooser();
    const QString chosen =
        chooser ? chooser(this, outputFolder_)
                : QFileDialog::getExistingDirectory(this, kOutputDirectory, outputFolder_);
    // An empty answer means cancelled and keeps the folder; cleanPath drops a trailing slash, so
    // "/data/out/" becomes "/data/out" and the later join with '/' gives a single separator.
    if (!chosen.isEmpty()) SetOutputDirectory(QDir::cleanPath(chosen));
}

QStringList TConvertCurrentProfileForm::BuildConverterParameters() {
    // Cleared first so that, when no target is chosen or writing the copy throws, no stale copy is
    // left for OkBitBtnClick to delete or watch.
    temporaryProfile_.clear();
    if (DstRadioTypeComboBox->currentIndex() < 0) return {};
    const QString copy = OptGetDataDir() + QLatin1Char('/') + SyxNewProfileFileName();
    ShellWriteProfileCopy(copy);
    // Recorded only after the copy has been written.
    temporaryProfile_ = copy;
    // The third argument joins folder and name, e.g. "/data/out" and "A_from_B.ruvo" give
    // "/data/out/A_from_B.ruvo".
    return {copy, DstRadioTypeComboBox->currentText(),
            outputFolder_ + QLatin1Char('/') + profileName_, QStringLiteral("True")};
}

void TConvertCurrentProfileForm::OkBitBtnClick() {
    // With no target chosen the arguments are empty, no copy exists, and the converter is started
    // without arguments.
    const QStringList arguments = BuildConverterParameters();
    qint64 pid = 0;
    QString reason;
    if (!RuvoStartProfileConverter(arguments, &pid, &reason)) {
        // The copy is removed at once when the converter cannot start, since no process will read
        // it.
        if (!temporaryProfile_.isEmpty()) QFile::remove(temporaryProfile_);
        showStartError(reason);
        return;
    }
    if (!temporaryProfile_.isEmpty()) RuvoDeleteWhenProcessEnds(pid, temporaryProfile_);
    // Choices are kept only after a successful start; a failed start, or a throw while writing the
    // copy, leaves the stored settings as they were.
    SaveConversionSettings();
}
