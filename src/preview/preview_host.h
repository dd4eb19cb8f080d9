#pragma once

#include <QString>
#include <QtGlobal>

// What the preview window asks of the window that opened it (the main
// window): a step through its fonts, adding the shown font to a collection,
// taking the preview's text as its own sample text, and letting go of the
// preview when it closes. The preview knows the main window only through this,
// so that tests can stand in for it.
class PreviewHost
{
public:
    virtual ~PreviewHost() = default;

    // Shows the next font of the play list (wrapping at its end).
    virtual void NextPreview() = 0;
    // Shows the font before the one shown (wrapping at the start).
    virtual void PreviousPreview() = 0;
    // Lets the user add the font at `index` of the list of all fonts to a
    // collection.
    virtual void AddFontByIndexToCollection(qint64 index) = 0;
    // Takes `text` as the sample text of the font panels, and shows it there.
    virtual void SetPreviewText(const QString &text) = 0;
    virtual void UpdateFontText() = 0;
    // The preview window is closing: the host no longer refers to it.
    virtual void ClearPreviewWindow() = 0;
};
