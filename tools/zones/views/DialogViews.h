// The editor's dialog views, registered with the dialog registry.
#pragma once

namespace clinora::zones {

// Makes the properties and names views the ones the logic runs; harmless when repeated.
void RegistraDialoghi();

} // namespace clinora::zones
