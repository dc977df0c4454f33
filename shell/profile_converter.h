#pragma once
// The external profile converter ("Ruvo Profile Converter"), a separate program that turns
// a profile into one for another radio type. The main window's Tools menu holds two
// entries for it, hidden from the start (nothing in the program shows them
// again): "&Launch Profile Converter" only starts the converter;
// "&Convert current profile ..." opens TConvertCurrentProfileForm, in which the user picks
// the target radio type, the output folder and the name of the converted profile, and
// Convert starts the converter on a copy of the current profile with four arguments:
//     <copy of the profile> <target type> <output folder>/<profile name> True
//
// The converter is found on the PATH (or beside the program) by its file name. The copy is
// written into the data root without changing the current profile's own file, and is
// deleted once the converter has ended. The dialog's choices are kept in the section
// "Profile Conversion" of the settings file.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The converter's program, or an empty text when it is not installed.
QString RuvoProfileConverterPath();
// Starts the converter with the arguments, detached; false (with the reason) when it
// could not be started. The pid of the started process is returned through pid.
bool RuvoStartProfileConverter(const QStringList& arguments, qint64* pid, QString* reason);
// Deletes the file once the process has ended (checked on the event loop).
void RuvoDeleteWhenProcessEnds(qint64 pid, const QString& fileName);

// "&Launch Profile Converter": the converter without arguments.
void RuvoLaunchProfileConverter();
// "&Convert current profile ...": the dialog.
void RuvoConvertCurrentProfile(QWidget* owner);

class TConvertCurrentProfileForm : public QDialog {
    Q_OBJECT
  public:
    explicit TConvertCurrentProfileForm(QWidget* owner);

    void LoadConversionSettings();
    void SaveConversionSettings();
    // The arguments of the converter for the chosen target; empty while none is chosen.
    // Writes the copy of the current profile first.
    QStringList BuildConverterParameters();
    void ProposeProfileName();
    void SetOutputDirectory(const QString& folder);
    void SetProfileName(const QString& name);
    // Convert: the copy, the converter started and the choices kept; the dialog closes
    // whatever happens.
    void OkBitBtnClick();
    void SpeedButton1Click();

    QString OutputDirectory() const { return outputFolder_; }
    QString ProfileName() const { return profileName_; }
    // The copy of the profile the last Convert wrote (empty when none).
    QString TemporaryProfile() const { return temporaryProfile_; }

    QComboBox* DstRadioTypeComboBox = nullptr;
    QLabel* OutputDirectoryPanel = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* DstProfileNameEdit = nullptr;
    QPushButton* OkBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;

    // The folder chooser (tests replace it): the chosen folder, empty when cancelled.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& start)>;
    static FolderChooser SetFolderChooser(FolderChooser chooser);

  private:
    QString outputFolder_;
    QString profileName_;
    QString temporaryProfile_;
};
