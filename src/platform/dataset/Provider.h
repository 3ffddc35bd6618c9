// What a dataset opens through: a command text goes in, a data packet comes back; a delta goes in, an apply
// result comes back. Also the channel of free-form requests (dataRequest) that the provider answers itself.
#pragma once

#include "dataset/DataPacket.h"
#include "dataset/Delta.h"

#include <QString>
#include <QVariant>

namespace dataset {

class Provider {
public:
    virtual ~Provider() = default;
    // The rows of `commandText` (or of the provider's own statement when the text is empty).
    virtual DataPacket fetch(const QString& commandText) = 0;
    // Writes `delta`; the default refuses (a read-only provider).
    virtual ApplyResult apply(const Delta& delta, const QString& commandText);
    // A request the provider handles itself; the default does nothing and answers with an empty value.
    virtual QVariant dataRequest(const QVariant& input);
};

} // namespace dataset
