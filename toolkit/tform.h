// A top-level window laid out from a form description.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "scaling.h"

class QScrollArea;

// A form's controls are created on it by its description, at their design
// places and sizes; Loaded then scales them to the screen, puts them on a
// scrolled client area and gives the window its designed outer geometry.
//
// The description's values that a plain widget has no place for are set as
// properties: Left and Top (the outer position), PixelsPerInch and
// TextHeight (the resolution and the height of "0" the layout is designed
// for) and FontHeight (the font's design pixel height, negative). The
// window's designed outer size is the size the description gives it.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER FLeft)
    Q_PROPERTY(int Top MEMBER FTop)
    Q_PROPERTY(int PixelsPerInch MEMBER FPixelsPerInch)
    Q_PROPERTY(int TextHeight MEMBER FTextHeight)
    Q_PROPERTY(int FontHeight MEMBER FFontHeight)

public:
    // Creates an empty top-level window with a sizeable frame, a system
    // menu and minimise, maximise and close buttons.
    explicit TForm(QWidget* Parent = nullptr);

    // The caption in the window's title bar.
    QString Caption() const;
    void SetCaption(const QString& Value);

    // Closes the form. For the main form this ends the program, with no
    // question asked.
    void Close();

    // The window's outer geometry as designed, frame included.
    QRect DesignBounds() const;

    // The widget that holds the controls once the form is loaded; the
    // scroll bars move it when the client area is smaller than it.
    QWidget* ClientArea() const;

    // The scroll area that fills the window.
    QScrollArea* ScrollArea() const;

signals:
    // Emitted when the form accepts a close (by Close, the close box, the
    // window menu or Alt+F4), just before it is hidden.
    void Closed(TForm* Form);

protected:
    // Finishes a form whose description has been applied: sets the font's
    // pixel height for the screen's logical resolution, scales every
    // control by the measured height of "0" in that font, gives each input
    // box the height of its font, moves the controls onto the client area
    // (which keeps their extent whatever the window's size), keeps their
    // tab order, and places and sizes the window as designed. Call once,
    // at the end of the derived class's constructor.
    void Loaded();

    // Once the window manager has framed the window, sets the client size
    // once more so that client and frame make up the designed outer size,
    // and moves the frame to the designed place. At the first show, gives
    // the focus to the first control in tab order.
    bool event(QEvent* Event) override;

    // Emits Closed when the close is accepted.
    void closeEvent(QCloseEvent* Event) override;

private:
    void FitFrame();
    void FocusFirstControl();

    int FLeft = 0;
    int FTop = 0;
    int FPixelsPerInch = DesignPixelsPerInch;
    int FTextHeight = DesignTextHeight;
    int FFontHeight = -13;

    QScrollArea* FScrollArea = nullptr;
    QWidget* FClient = nullptr;
    QList<QPointer<QWidget>> FTabOrder;
    QRect FDesignBounds;
    bool FLoaded = false;
    bool FFrameFitted = false;
    bool FShown = false;
};
