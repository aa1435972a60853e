#pragma once
// The main window: toolbar, menus, picture pane, text pane with the settings
// panel, and the status line. Every component is a member under its design
// name (also its objectName); every handler runs through the error report.

#include "conversion/text_art/generator.h"
#include "conversion/picture/picture.h"
#include "ui/about_box/about_form.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace ui {
class OpenPictureDialog;
class PictureView;
class SaveDialog;
class Splitter;
class UpDown;

// The toolbar's pictures, indexes 0 to 5.
class ImageList final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QList<QPixmap> images;
};
}  // namespace ui

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The about box that About shows (start-up creates it after this window).
    void setAboutBox(TForm2* aboutBox) { aboutBox_ = aboutBox; }
    TForm2* aboutBox() const { return aboutBox_; }

    // The picture of Image1; its bitmap is the working bitmap.
    tessarine::TPicture& picture() { return picture_; }
    QPlainTextEdit* memo() const { return Memo1; }
    QString statusText() const;
    void setStatusText(const QString& text);

    // The last picture file name Open was given (empty until then).
    const QString& lastPictureFileName() const { return lastPictureFileName_; }

    // The dialogs; tests put stand-ins in their place (the window takes ownership).
    void setOpenPictureDialog(ui::OpenPictureDialog* dialog);
    void setSaveDialog(ui::SaveDialog* dialog);

    // The four settings texts as the panel holds them, in the narrow code page.
    tessarine::GenerateSettings generateSettings() const;

    // The components, under their design names.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonOpenBMP = nullptr;
    QToolButton* ToolButtonSaveTXT = nullptr;
    QToolButton* ToolButtonToCLip = nullptr;
    QWidget* ToolButton8 = nullptr;  // separator
    QToolButton* ToolButtonGO = nullptr;
    QWidget* ToolButton7 = nullptr;  // separator
    QToolButton* ToolButtonAbout = nullptr;
    QToolButton* ToolButtonExit = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* Panel1 = nullptr;
    ui::PictureView* Image1 = nullptr;
    ui::Splitter* Splitter1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    ui::Splitter* Splitter2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EditSampleW = nullptr;
    ui::UpDown* UpDown1 = nullptr;
    QLineEdit* EditSampleH = nullptr;
    ui::UpDown* UpDown2 = nullptr;
    QLineEdit* EditCreatStr = nullptr;
    QLineEdit* Editbckstr = nullptr;
    ui::ImageList* ImageList1 = nullptr;
    ui::SaveDialog* SaveDialog1 = nullptr;
    ui::OpenPictureDialog* OpenPictureDialog1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* F1 = nullptr;
    QAction* O1 = nullptr;
    QAction* S1 = nullptr;
    QAction* N1 = nullptr;
    QAction* E1 = nullptr;
    QMenu* V1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N5 = nullptr;
    QMenu* N6 = nullptr;
    QAction* Device1 = nullptr;
    QAction* N1bit1 = nullptr;
    QAction* N4bit1 = nullptr;
    QAction* N8bit1 = nullptr;
    QAction* N15bit1 = nullptr;
    QAction* N16bit1 = nullptr;
    QAction* N24bit1 = nullptr;
    QAction* N32bit1 = nullptr;
    QMenu* H1 = nullptr;
    QAction* A1 = nullptr;

public:
    // The handlers. Each may throw, so the connections call them through the
    // error report; none is a slot of its own.
    void FormCreate(QObject* sender);
    void ToolButtonOpenBMPClick(QObject* sender);
    void ToolButtonSaveTXTClick(QObject* sender);
    void ToolButtonToCLipClick(QObject* sender);
    void ToolButtonGOClick(QObject* sender);
    void ToolButtonAboutClick(QObject* sender);
    void ToolButtonExitClick(QObject* sender);
    void N2Click(QObject* sender);
    void N6Click(QObject* sender);
    void N1bit1Click(QObject* sender);
    void Image1MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Handler = void (TForm1::*)(QObject*);

    void createImageList();
    void createToolBar();
    QToolButton* addToolButton(const char* name, int imageIndex, const QString& hint, Handler handler);
    QWidget* addToolSeparator(const char* name);
    void createMenus();
    void createFileMenu();
    void createViewMenu();
    void createDepthMenu();
    void createHelpMenu();
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, Handler handler);
    void applyAccessKeys(QMenu* menu);
    void createStatusBar();
    void createPanes();
    void createSettingsPanel();
    QLineEdit* addSettingEdit(const char* name, const QRect& bounds, const QString& text);
    QLabel* addSettingLabel(const char* name, const QRect& bounds, const QString& text);
    ui::UpDown* addStepButtons(const char* name, QLineEdit* edit);
    void createTabOrder();
    void setClientSize(const QSize& size);
    // Sets every command's enabled state from the window's state.
    void updateCommands();

    tessarine::TPicture picture_;
    QString lastPictureFileName_;
    // Save, Generate and Copy wait for the first picture that opens.
    bool pictureOpened_ = false;
    QLabel* statusPanel_ = nullptr;  // the status bar's one simple text panel
    QActionGroup* depthGroup_ = nullptr;
    // The colour-depth item the commands checked last (null: Device1, as
    // designed); a failed conversion puts the check back there.
    QPointer<QAction> depthChecked_;
    QPointer<TForm2> aboutBox_;
};
