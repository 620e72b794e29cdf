/*
 * Ties the movie's running state to the show and hide events, and leaves the label empty when the
 * movie is not valid.
 */
#include "ui/animate_ctrl.h"

#include <QMovie>

#include "ui/resource_images.h"

// The label is the movie's parent, so Qt deletes them together.
CAnimateCtrl::CAnimateCtrl(QWidget* parent, int resourceId)
    : QLabel(parent), m_Movie(new QMovie(ResourcePath(resourceId), {}, this)) {
    setAlignment(Qt::AlignCenter);
    if (m_Movie->isValid()) {
        setMovie(m_Movie);
    }
}

bool CAnimateCtrl::IsPlaying() const {
    return m_Movie->state() == QMovie::Running;
}

void CAnimateCtrl::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (m_Movie->isValid()) {
        m_Movie->start();
    }
}

void CAnimateCtrl::hideEvent(QHideEvent* event) {
    m_Movie->stop();
    QLabel::hideEvent(event);
}
