#include "channel_source.h"

#include "catalogue.h"
#include "channel_id.h"

#include "crypto/string_cipher.h"

namespace zentavo {

ChannelSource ReadChannelSource(const ChannelRecord& record, std::string_view passphrase)
{
    ChannelSource source;
    source.address = TrimControlBytes(DecipherString(record.url, passphrase, KeySize::Key256));
    source.mediaKind = ParseImgIndex(record.imgindex).value_or(0);
    source.headers = DecodedRequestHeaders(TrimXmlSpace(record.headers));
    return source;
}

} // namespace zentavo
