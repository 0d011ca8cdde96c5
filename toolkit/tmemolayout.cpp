#include "tmemolayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cassert>

#include "overlongword.h"

namespace {

// The user states a line bears; Qt gives every line -1 until it has been
// marked.
constexpr int WithoutOverlongWord = 0;
constexpr int WithOverlongWord = 1;

} // namespace

TMemoLayout::TMemoLayout(QTextDocument* Document)
    : QPlainTextDocumentLayout(Document)
{
}

void TMemoLayout::documentChanged(int From, int /*Removed*/, int Added)
{
    // Switching the wrap mode lays the whole text out again through this
    // function, with every line already marked.
    if (!FSwitching) {
        const QTextDocument* Document = document();
        const QTextBlock Last = Document->findBlock(std::max(From, From + Added - 1));
        // Invariant: every line from the change's first up to Block is
        // marked. The change's last line is valid, so the loop ends there.
        for (QTextBlock Block = Document->findBlock(From); Block.isValid(); Block = Block.next()) {
            Mark(Block);
            if (Block == Last)
                break;
        }
        FollowMarks();
    }
    // Qt's plain-text layout takes a change to run over Removed + Added
    // characters of the new text from From, and throws away the layout of
    // every line up to there. When the change removed text, that reaches
    // into the lines after it, which the change left as they were: a write
    // over a row just before a line of a million characters would have that
    // line laid out again, for a quarter of a second. Qt only reads the sum
    // of the two counts, so the change is handed on as what it is in the new
    // text: the Added characters from From, and at least the line at From.
    assert(From >= 0 && Added >= 0);
    QPlainTextDocumentLayout::documentChanged(From, Added > 0 ? 0 : 1, Added);
}

QRectF TMemoLayout::blockBoundingRect(const QTextBlock& Block) const
{
    // Qt asks for the rectangle of a layout it holds as const; laying the
    // block out changes the layout all the same, and so may the mode.
    if (!FSwitching && Block.isValid() && Block.layout()->lineCount() == 0 && Mark(Block))
        const_cast<TMemoLayout*>(this)->SetWrapMode(QTextOption::WrapAnywhere);
    return QPlainTextDocumentLayout::blockBoundingRect(Block);
}

bool TMemoLayout::Mark(const QTextBlock& Block)
{
    const bool Overlong = HasOverlongWord(Block.text());
    const int State = Overlong ? WithOverlongWord : WithoutOverlongWord;
    if (Block.userState() != State)
        QTextBlock(Block).setUserState(State);
    return Overlong;
}

void TMemoLayout::FollowMarks()
{
    bool Overlong = false;
    for (QTextBlock Block = document()->begin(); Block.isValid() && !Overlong; Block = Block.next())
        Overlong = Block.userState() == WithOverlongWord;
    SetWrapMode(Overlong ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemoLayout::SetWrapMode(QTextOption::WrapMode Mode)
{
    QTextDocument* Document = document();
    QTextOption Option = Document->defaultTextOption();
    if (Option.wrapMode() == Mode)
        return;
    Option.setWrapMode(Mode);
    FSwitching = true;
    Document->setDefaultTextOption(Option);
    FSwitching = false;
}
