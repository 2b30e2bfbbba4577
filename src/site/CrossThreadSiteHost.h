#pragma once

#include "SiteRun.h"

class QObject;

// The host of a site run on a worker thread, for a face whose host lives on
// another thread (the site window): each call reaches the face's host on the
// face's thread. The calls that hand over the list's rows wait for the face, which
// reads them meanwhile; a transfer's progress is handed over without waiting.
class CrossThreadSiteHost : public SiteRunHost {
public:
    CrossThreadSiteHost(SiteRunHost& face, QObject* faceThread) : face_(face), faceThread_(faceThread) {}

    bool stopRequested() override;
    void detectorStarting(const SiteProgress& progress) override;
    void detectorProgressed(const SiteProgress& progress) override;
    void detectorDone(const SiteProgress& progress, const SiteRow& row) override;

private:
    SiteRunHost& face_;
    QObject* faceThread_;
};
