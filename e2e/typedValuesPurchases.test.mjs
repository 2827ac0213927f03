// The typed-values table of the purchase order and goods receipt (see typedValues.test.mjs).
import { catalogueRows } from './typedValues/catalogue.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(catalogueRows.filter((row) => row.screen === 'purchase order' || row.screen === 'goods receipt'));
