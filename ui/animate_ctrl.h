// CAnimateCtrl, the animation control: plays an animated image of the program's resources from
// its first to its last frame, over and over, while it is shown, and stops when it is hidden.
#pragma once

#include <QLabel>

class QMovie;

class CAnimateCtrl : public QLabel {
public:
    // `resourceId` names the animation (":/res/<id>"); without it the control stays empty.
    CAnimateCtrl(QWidget* parent, int resourceId);

    // True while the animation runs.
    bool IsPlaying() const;
    const QMovie* Movie() const { return m_Movie; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie* m_Movie;
};
