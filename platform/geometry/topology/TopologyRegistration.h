#pragma once

// Registration of the line network: nodes, branches, singularities, the
// object walkers, the topology steps and the network checks.

namespace pluvo {

void InitTopologyModule();

} // namespace pluvo
