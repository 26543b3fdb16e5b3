#pragma once
// A forked child stopped at a named point of its work (services/work_points.h):
// at the point it tells the parent and waits for the parent's word to go on,
// so that the parent kills it there, or looks at what it did so far and lets
// it go on. Made before the fork; the child calls stopAt, the parent waits.
#include "services/work_points.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace wy::test {

class WorkPointStop {
public:
    WorkPointStop()
    {
        if (pipe(toParent_) != 0 || pipe(toChild_) != 0)
            toParent_[0] = -1;
    }
    ~WorkPointStop()
    {
        for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
            if (fd >= 0)
                close(fd);
    }
    WorkPointStop(const WorkPointStop&) = delete;
    WorkPointStop& operator=(const WorkPointStop&) = delete;

    bool made() const { return toParent_[0] >= 0; }

    // In the child: stops at the point named point, each time it is reached.
    void stopAt(const char* point) { stopAtEach({point}); }
    // In the child: stops at each of the points named, each time one is reached.
    void stopAtEach(std::vector<std::string> points)
    {
        const int tell = toParent_[1];
        const int hear = toChild_[0];
        services::setWorkPointHook([points = std::move(points), tell, hear](const char* reached) {
            if (std::find(points.begin(), points.end(), reached) == points.end())
                return;
            const char said = '!';
            char word = 0;
            if (write(tell, &said, 1) != 1 || read(hear, &word, 1) != 1)
                _exit(3);
        });
    }

    // In the parent: whether the child came to its point, false when it
    // ended first. Waits for the one or the other however long the child
    // takes on a loaded machine.
    bool waitForPoint()
    {
        // The child's end alone stays open: a child that ends first is heard at once.
        if (toParent_[1] >= 0) {
            close(toParent_[1]);
            toParent_[1] = -1;
        }
        char said = 0;
        ssize_t got = 0;
        do
            got = read(toParent_[0], &said, 1);
        while (got < 0 && errno == EINTR);
        return got == 1;
    }

    // In the parent: the child goes on from its point.
    bool goOn()
    {
        const char word = '>';
        return write(toChild_[1], &word, 1) == 1;
    }

private:
    int toParent_[2] = {-1, -1};
    int toChild_[2] = {-1, -1};
};

} // namespace wy::test
