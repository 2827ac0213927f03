// What a person types into a number field is what is stored: rows per screen and field, typed
// key by key (never set whole) with the habits around typing (grouping commas, Tab into a filled
// field, a drag across its text, the arrow keys, a text that is no number), each checked in the
// stored image or the store it belongs to. These are the product form's and the stock
// adjustment's; the other screens' rows have files of their own, each run in its own time.
import { catalogueRows } from './typedValues/catalogue.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(catalogueRows.filter((row) => row.screen === 'product form' || row.screen === 'stock adjustment'));
