// The typed-values table's pasted amounts (see typedValues.test.mjs): the price fields' and the
// cash tendered's, each stored as the amount the pasted text shows.
import { pastedCatalogueRows } from './typedValues/catalogue.mjs';
import { pastedRegisterRows } from './typedValues/register.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows([...pastedCatalogueRows, ...pastedRegisterRows]);
