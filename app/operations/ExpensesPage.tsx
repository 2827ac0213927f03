// "Expense Management": the current month's expenses, its figures, and recording a new one.
import { Calendar, Plus, Receipt } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { useCurrency } from '../frame/useCurrency';
import { currentMonthBounds } from './currentMonth';
import {
  type ExpenseCategoryChoice,
  type ListedExpense,
  addExpense,
  getExpenseCategories,
  getExpenses,
} from './expensesService';
import { NewExpenseDialog, type NewExpenseValues } from './NewExpenseDialog';
import './expenses.css';

const emptyValues: NewExpenseValues = { amount: '', category: '', description: '', paymentMode: 'CASH' };

export function ExpensesPage() {
  const { format } = useCurrency();
  const money = (amount: number) => format(amount, { legacyDecimals: 0 });
  const [expenses, setExpenses] = useState<ListedExpense[]>([]);
  const [categories, setCategories] = useState<ExpenseCategoryChoice[]>([]);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [values, setValues] = useState(emptyValues);

  async function load() {
    try {
      const { first, last } = currentMonthBounds();
      const [listed, choices] = await Promise.all([getExpenses(first, last), getExpenseCategories()]);
      setExpenses(listed);
      setCategories(choices);
    } catch (error) {
      console.error('Failed to load expenses data:', error);
    }
  }

  useEffect(() => void load(), []);

  async function save() {
    // The amount is read from its text only now; one that is no number counts as not filled.
    const amount = values.amount.trim() === '' ? Number.NaN : Number(values.amount);
    if (Number.isNaN(amount) || values.category === '' || values.description === '') {
      showToast('Please fill all required fields', 'error');
      return;
    }
    try {
      const result = await addExpense({
        amount,
        title: values.description,
        category: values.category,
        payment_mode: values.paymentMode,
        notes: '',
      });
      if (result) showToast(result.warning, 'error');
      else showToast('Expense recorded successfully', 'success');
      setDialogOpen(false);
      setValues({ ...values, amount: '', description: '' });
      await load();
    } catch (error) {
      showToast(errorMessage(error), 'error');
    }
  }

  const total = expenses.reduce((sum, expense) => sum + expense.amount, 0);

  return (
    <main class="page-wrapper expenses-page">
      <div class="page-header">
        <div>
          <h1 class="page-title">Expense Management</h1>
          <p class="page-subtitle expenses-period">
            <Calendar size={14} /> Current Month Overview
          </p>
        </div>
        <button class="btn btn-primary" onClick={() => setDialogOpen(true)}>
          <Plus size={16} /> RECORD EXPENSE
        </button>
      </div>

      <div class="stat-grid expenses-figures">
        <div class="stat-card-glass">
          <div class="stat-label">Total Spends (This Month)</div>
          <div class="stat-value expense-money">{money(total)}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Transactions Recorded</div>
          <div class="stat-value">{expenses.length}</div>
        </div>
        <div class="stat-card-glass">
          <div class="stat-label">Active Categories</div>
          <div class="stat-value">{categories.length}</div>
        </div>
      </div>

      <section class="card card-lg">
        <h2 class="expenses-card-title">
          <Receipt size={16} /> Recent Expenses
        </h2>
        {expenses.length === 0 ? (
          <p class="page-subtitle">No expenses recorded this month.</p>
        ) : (
          <div class="table-wrap">
            <table class="expenses-table">
              <thead>
                <tr>
                  <th>Date</th>
                  <th>Category</th>
                  <th>Description</th>
                  <th>Mode</th>
                  <th class="expense-amount">Amount</th>
                </tr>
              </thead>
              <tbody>
                {expenses.map((expense) => (
                  <tr key={expense.id}>
                    <td class="expense-date">{expense.date}</td>
                    <td class="expense-category">{expense.category}</td>
                    <td>{expense.title}</td>
                    <td>
                      <span class="expense-mode">{expense.payment_mode}</span>
                    </td>
                    <td class="expense-amount expense-money">{money(expense.amount)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </section>

      {dialogOpen && (
        <NewExpenseDialog
          values={values}
          categories={categories}
          format={money}
          onChange={setValues}
          onSave={() => void save()}
          onCancel={() => setDialogOpen(false)}
        />
      )}
    </main>
  );
}
