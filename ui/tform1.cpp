/*
 * Passes the input box's text to Decompose on a click and shows the resulting pair in the memo.
 */
#include "tform1.h"

#include "core/decompose.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* Parent)
    : TForm(Parent)
{
    // Creates the buttons, so it must precede the SetOnClick calls.
    setupUi(this);
    Button1->SetOnClick(this, &TForm1::Button1Click);
    Button2->SetOnClick(this, &TForm1::Button2Click);
    Button3->SetOnClick(this, &TForm1::Button3Click);
    Loaded();
}

TForm1::~TForm1()
{
    // A different window's pointer in the global is left alone.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button1Click()
{
    const TDecomposition Result = Decompose(Edit1->Text().toStdString());
    if (Result.Kind == TDecompositionKind::Even) {
        Edit1->SetText(QString());
        return;
    }
    Memo1->Lines().Put(1, QString::number(Result.First));
    Memo1->Lines().Put(2, QString::number(Result.Second));
}

void TForm1::Button2Click()
{
    Close();
}

void TForm1::Button3Click()
{
    // Blanks the same two lines that Button1Click fills.
    Memo1->Lines().Put(1, QString());
    Memo1->Lines().Put(2, QString());
    Edit1->SetText(QString());
}
